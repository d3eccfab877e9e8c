#pragma once

// What every benchmark prints beside its own figure: the same work done with
// plain SQLCipher calls in the same run, and the ratio of the two; and the
// measures they take: time, and the process's memory.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

namespace hv::bench {

// Sets `counter` to `ms`, plain_ms to `plainMs` and ratio to their ratio.
inline void reportAgainstPlain(benchmark::State& state, const char* counter, double ms,
                               double plainMs) {
    state.counters[counter] = ms;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = plainMs > 0 ? ms / plainMs : 0;
}

inline double millisecondsSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Megabytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
inline double statusMegabytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ')[0].toDouble() / 1024.0;
        }
    }
    return 0;
}
// The process's memory now, and the most it held since it began or since
// resetPeakMegabytes().
inline double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}
inline double peakMegabytes() {
    return statusMegabytes("VmHWM:");
}
// Megabytes of the pages of font files (.ttc, .otf, .ttf) the process maps
// and holds.
inline double fontFileMegabytes() {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return 0;
    }
    double kilobytes = 0;
    bool font = false;  // the mapping whose lines these are maps a font file
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words[0] == "Rss:" && words.size() > 1) {
            kilobytes += font ? words[1].toDouble() : 0;
        } else if (words.size() >= 5 && words[0].contains('-') && !words[0].endsWith(':')) {
            const QByteArray& path = words.last();
            font = words.size() >= 6 &&
                   (path.endsWith(".ttc") || path.endsWith(".otf") || path.endsWith(".ttf"));
        }
    }
    return kilobytes / 1024.0;
}
inline void resetPeakMegabytes() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

}  // namespace hv::bench

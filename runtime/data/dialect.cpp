/*
 * Translates the few textual differences between Jet SQL and SQLite, and inspects a SELECT's top
 * level. Both walks go character by character and pass over quoted runs with skipQuoted, so string
 * literals and quoted names are never touched. translateJet rewrites #…# date literals through
 * parseDateText and isoDateText. analyseSelect reads the list from topLevelWords, which keeps only
 * lower-cased ASCII words and commas at parenthesis depth zero. From that list it finds the first
 * FROM and the clauses that would change which rows a different select list yields.
 */
#include "runtime/data/dialect.h"

#include <QDate>
#include <QList>

#include "runtime/text/dates.h"

namespace hv::data {
namespace {

// Index just past a quoted run starting at `i` (which holds the opening
// quote), or the end of the text when it is not closed.
qsizetype skipQuoted(const QString& s, qsizetype i) {
    const QChar open = s[i];
    // A bracketed name closes at the first ']'. The other quotes close with themselves, and a
    // doubled quote, as in 'it''s', stays inside the run.
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] == close) {
            if (close != QLatin1Char(']') && j + 1 < s.size() && s[j + 1] == close) {
                ++j;  // doubled quote inside the run
                continue;
            }
            return j + 1;
        }
    }
    return s.size();
}

bool isQuote(QChar c) {
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
           c == QLatin1Char('`');
}

bool isWordChar(QChar c) {
    // Only ASCII letters, digits and '_' can start a word, so names in other scripts never match a
    // keyword.
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_');
}

struct Word {
    QString text;  // lower case
    qsizetype start;
};

// ASCII words outside quotes and parentheses, and the top-level commas.
QList<Word> topLevelWords(const QString& sql) {
    QList<Word> words;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (isQuote(c)) {
            i = skipQuoted(sql, i);
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (depth == 0 && c == QLatin1Char(',')) {
            words.append({QStringLiteral(","), i});
            ++i;
        } else if (isWordChar(c) && (i == 0 || !sql[i - 1].isLetterOrNumber())) {
            qsizetype j = i;
            while (j < sql.size() && (isWordChar(sql[j]) || sql[j].isLetterOrNumber())) {
                ++j;
            }
            if (depth == 0) {
                words.append({sql.mid(i, j - i).toLower(), i});
            }
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

bool isNumber(const QString& word) {
    bool ok = false;
    word.toLongLong(&ok);
    return ok;
}

}  // namespace

bool translateJet(const QString& jet, QString* sqlite) {
    QString out;
    out.reserve(jet.size());
    for (qsizetype i = 0; i < jet.size();) {
        const QChar c = jet[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(jet, i);
            out += jet.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('#')) {
            // The literal ends at the next '#' anywhere in the text. A '#' with none after it
            // fails the whole translation.
            const qsizetype close = jet.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0) {
                return false;
            }
            const QDate date = parseDateText(jet.mid(i + 1, close - i - 1));
            if (!date.isValid()) {
                return false;
            }
            // For example #2009-11-8# becomes '2009-11-08'. The output is written only when every
            // literal in the statement translates.
            out += QLatin1Char('\'') + isoDateText(date) + QLatin1Char('\'');
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    *sqlite = out;
    return true;
}

SelectShape analyseSelect(const QString& sql) {
    SelectShape shape;
    const QList<Word> words = topLevelWords(sql);
    if (words.isEmpty() || words[0].text != QLatin1String("select")) {
        return shape;
    }
    shape.isSelect = true;
    qsizetype from = -1;
    // DISTINCT counts only as the word directly after SELECT.
    bool keyable = words.size() < 2 || words[1].text != QLatin1String("distinct");
    for (qsizetype w = 1; w < words.size(); ++w) {
        const QString& word = words[w].text;
        // Only the first top-level FROM is kept. A FROM inside a subquery lies at depth above zero
        // and is never listed.
        if (word == QLatin1String("from") && from < 0) {
            from = words[w].start;
        } else if (word == QLatin1String("group") || word == QLatin1String("having") ||
                   word == QLatin1String("union") || word == QLatin1String("intersect") ||
                   word == QLatin1String("except")) {
            keyable = false;
        } else if (word == QLatin1String("limit")) {
            shape.limited = true;
        } else if (word == QLatin1String("by") && words[w - 1].text == QLatin1String("order")) {
            shape.ordered = true;
            // ORDER BY 1 would mean another column once the select list changes.
            for (qsizetype t = w + 1; t < words.size(); ++t) {
                const bool termStart = t == w + 1 || words[t - 1].text == QLatin1String(",");
                // A term counts as a column number only at the start of a term, for example the 2
                // in "ORDER BY name, 2".
                if (termStart && isNumber(words[t].text)) {
                    keyable = false;
                }
            }
        }
    }
    if (from >= 0) {
        // The clause keeps everything after FROM, including WHERE, ORDER BY and LIMIT, so it can
        // follow another select list unchanged.
        shape.fromClause = sql.mid(from);
    }
    // A select without a top-level FROM is never keyable.
    shape.keyable = keyable && from >= 0;
    return shape;
}

}  // namespace hv::data

/*
 * Solves positions along one axis. add makes a variable per edge, and unite merges variables in a
 * union-find whose offsets keep their fixed distances apart. The atLeast calls only record bounds,
 * which solve alone reads. solve resolves each edge to its root, turns distances between roots
 * into arcs, and places roots by longest paths from their floors or drawn positions, reporting
 * what cannot hold. It then writes every variable's position from its root, so at is read after
 * solve.
 */
#include "runtime/forms/edge_system.h"

#include <algorithm>
#include <limits>

namespace hv::forms {
namespace {

// A position not yet known.
constexpr int kUnknown = std::numeric_limits<int>::min();

}  // namespace

Edge EdgeSystem::add(int drawn, const QString& owner) {
    // A new variable is its own root, at offset 0, in a set of one.
    const int variable = static_cast<int>(parent_.size());
    parent_.push_back(variable);
    offset_.push_back(0);
    size_.push_back(1);
    drawn_.push_back(drawn);
    owners_.append(owner);
    return {variable, 0};
}

std::pair<int, int> EdgeSystem::root(int variable) const {
    int offset = 0;
    // Walks up to the root, summing offsets, without shortening the path, so root stays const.
    while (parent_[variable] != variable) {
        offset += offset_[variable];
        variable = parent_[variable];
    }
    return {variable, offset};
}

bool EdgeSystem::unite(Edge a, Edge b) {
    auto [rootA, fromA] = root(a.variable);
    auto [rootB, fromB] = root(b.variable);
    // Each edge's place from its root: with a = {3, 5} and variable 3 standing 10 right of root 0,
    // fromA is 15.
    fromA += a.offset;
    fromB += b.offset;
    if (rootA == rootB) {
        // In one set already, the union holds only when both edges name one point, as fromA 15 and
        // fromB 15.
        return fromA == fromB;
    }
    // The smaller set hangs from the larger, so that finding a root stays
    // short.
    if (size_[rootA] < size_[rootB]) {
        std::swap(rootA, rootB);
        std::swap(fromA, fromB);
    }
    parent_[rootB] = rootA;
    // rootB stands fromA − fromB right of rootA, so both edges meet: fromA 15 and fromB 4 put
    // rootB at 11, and b at 11 + 4 = 15.
    offset_[rootB] = fromA - fromB;
    size_[rootA] += size_[rootB];
    return true;
}

void EdgeSystem::atLeast(Edge to, Edge from, int distance) {
    distances_.push_back({to, from, distance});
}

void EdgeSystem::atLeast(Edge to, int position) {
    floors_.push_back({to, position});
}

QStringList EdgeSystem::solve() {
    const int count = static_cast<int>(parent_.size());
    std::vector<int> rootOf(count);
    std::vector<int> fromRoot(count);
    for (int variable = 0; variable < count; ++variable) {
        std::tie(rootOf[variable], fromRoot[variable]) = root(variable);
    }
    const auto resolve = [&](Edge edge) {
        return std::pair{rootOf[edge.variable], fromRoot[edge.variable] + edge.offset};
    };

    position_.assign(count, kUnknown);
    for (const Floor& floor : floors_) {
        const auto [at, from] = resolve(floor.edge);
        // A floor on an edge becomes one on its root: an edge at offset 4 with position 100 needs
        // its root at 96 or more.
        position_[at] = std::max(position_[at], floor.position - from);
    }

    QStringList faults;
    struct Arc {
        int to;
        int length;
    };
    std::vector<std::vector<Arc>> out(count);
    std::vector<std::vector<Arc>> in(count);  // Arc::to is the source here
    std::vector<int> waiting(count, 0);
    for (const Distance& distance : distances_) {
        const auto [to, toFrom] = resolve(distance.to);
        const auto [from, fromFrom] = resolve(distance.from);
        // The arc asks for root `to` ≥ root `from` + length: with `from` at offset 2, distance 10
        // and `to` at offset 5, the length is 7.
        const int length = fromFrom + distance.distance - toFrom;
        if (to == from) {
            // Within one set the gap is fixed, so the distance holds only when the length is 0 or
            // less, and it needs no arc.
            if (length > 0) {
                faults << QStringLiteral("%1 cannot stand %2 pixels right of %3")
                              .arg(owners_[distance.to.variable])
                              .arg(distance.distance)
                              .arg(owners_[distance.from.variable]);
            }
            continue;
        }
        out[from].push_back({to, length});
        in[to].push_back({from, length});
        ++waiting[to];
    }

    // Longest paths in topological order.
    std::vector<bool> done(count, false);
    std::vector<int> ready;
    for (int variable = 0; variable < count; ++variable) {
        // Only roots take part, and a root with no arc into it can start at once.
        if (rootOf[variable] == variable && waiting[variable] == 0) {
            ready.push_back(variable);
        }
    }
    const auto place = [&](int variable) {
        done[variable] = true;
        // Only a root that neither a floor nor a placed root before it has raised falls back to
        // where it was drawn.
        if (position_[variable] == kUnknown) {
            position_[variable] = drawn_[variable];
        }
        for (const Arc& arc : out[variable]) {
            position_[arc.to] = std::max(position_[arc.to], position_[variable] + arc.length);
            if (--waiting[arc.to] == 0) {
                ready.push_back(arc.to);
            }
        }
    };
    while (!ready.empty()) {
        const int next = ready.back();
        ready.pop_back();
        place(next);
    }

    // What is left stands on a circle of distances or after one: it is
    // placed in the order it was drawn, from what is already placed, and
    // what stands on the circle is named (what is left once all that leads
    // nowhere else left is peeled off).
    std::vector<int> left;
    for (int variable = 0; variable < count; ++variable) {
        if (rootOf[variable] == variable && !done[variable]) {
            left.push_back(variable);
        }
    }
    if (!left.empty()) {
        std::vector<int> leading(count, 0);
        std::vector<int> leadsNowhere;
        for (const int variable : left) {
            for (const Arc& arc : out[variable]) {
                // Counts the arcs into roots still unplaced; a root with none leads nowhere and is
                // peeled first.
                leading[variable] += done[arc.to] ? 0 : 1;
            }
            if (leading[variable] == 0) {
                leadsNowhere.push_back(variable);
            }
        }
        std::vector<bool> onCircle(count, true);
        while (!leadsNowhere.empty()) {
            const int variable = leadsNowhere.back();
            leadsNowhere.pop_back();
            onCircle[variable] = false;
            // Peeling a root lowers the count of each unplaced root with an arc into it. What is
            // never peeled lies on a circle or leads into one.
            for (const Arc& arc : in[variable]) {
                if (!done[arc.to] && --leading[arc.to] == 0) {
                    leadsNowhere.push_back(arc.to);
                }
            }
        }
        // Leftover roots are placed left to right by drawn position, each from arcs out of placed
        // roots only; place pushes the later ones on as it goes.
        std::sort(left.begin(), left.end(), [this](int a, int b) { return drawn_[a] < drawn_[b]; });
        QStringList names;
        for (const int variable : left) {
            if (onCircle[variable] && !names.contains(owners_[variable])) {
                names << owners_[variable];
            }
        }
        for (const int variable : left) {
            for (const Arc& arc : in[variable]) {
                if (done[arc.to]) {
                    position_[variable] =
                        std::max(position_[variable], position_[arc.to] + arc.length);
                }
            }
            place(variable);
        }
        faults << QStringLiteral("%1 cannot be laid out: their distances lead round in a circle")
                      .arg(names.join(QStringLiteral(", ")));
    }
    for (int variable = 0; variable < count; ++variable) {
        // Every variable, merged or not, stands at its root's position plus its offset from it.
        position_[variable] = position_[rootOf[variable]] + fromRoot[variable];
    }
    return faults;
}

int EdgeSystem::at(Edge edge) const {
    return position_[edge.variable] + edge.offset;
}

}  // namespace hv::forms

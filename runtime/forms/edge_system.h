#pragma once

// Edges along one direction and the least distances between them, solved
// once: every edge stands as far left as its distances allow. Edges made one
// share a variable; distances form a graph over the variables, and longest
// paths in its topological order give every position in time linear in the
// edges and distances. Distances that lead round in a circle cannot all
// hold: the solve says so and keeps the others.

#include <QString>
#include <QStringList>
#include <vector>

#include "runtime/core/export.h"

namespace hv::forms {

// A position: a variable and a distance from it.
struct Edge {
    int variable = -1;
    int offset = 0;

    [[nodiscard]] Edge shifted(int by) const { return {variable, offset + by}; }
};

class HV_API EdgeSystem {
  public:
    // A new variable, drawn at `drawn`; `owner` names it in what the solve
    // says.
    Edge add(int drawn, const QString& owner);
    // `a` and `b` are one position from now on; false (and nothing made
    // one) where they already are one at another distance.
    bool unite(Edge a, Edge b);
    // `to` stands at least `distance` right of `from`.
    void atLeast(Edge to, Edge from, int distance);
    // `to` stands at `position` or right of it.
    void atLeast(Edge to, int position);
    // Places every edge; answers the distances that could not hold.
    QStringList solve();
    // Where `edge` stands, once solved.
    [[nodiscard]] int at(Edge edge) const;

  private:
    struct Distance {
        Edge to;
        Edge from;
        int distance;
    };
    struct Floor {
        Edge edge;
        int position;
    };
    // The variable that stands for `variable`, and how far right of it
    // `variable` stands.
    std::pair<int, int> root(int variable) const;

    std::vector<int> parent_;
    std::vector<int> offset_;  // from the parent
    std::vector<int> size_;    // of the set a root stands for
    std::vector<int> drawn_;
    std::vector<int> position_;
    QStringList owners_;
    std::vector<Distance> distances_;
    std::vector<Floor> floors_;
};

}  // namespace hv::forms

// The undo stack of a document: for every user action, the drawing before and after it
// (the moves the solver made for it included), so that undoing and redoing give back
// exactly the drawing that was there.
#pragma once

#include "model.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace drawing {

struct Snapshot {
    Document model;
    std::map<std::uint64_t, QPointF> offsets;  // note and dimension text offsets
    int editedView = -1;
};

class History {
public:
    struct Step {
        QString label;  // "Ligne", "Cote L1", ...
        Snapshot before, after;
    };

    void push(Step s)
    {
        steps_.resize(at_);
        if (clean_ > at_) clean_ = -1;  // the saved state can no longer be reached
        steps_.push_back(std::move(s));
        ++at_;
        if (int(steps_.size()) > kLimit) {
            steps_.erase(steps_.begin());
            --at_;
            clean_ = clean_ > 0 ? clean_ - 1 : -1;
        }
    }
    bool canUndo() const { return at_ > 0; }
    bool canRedo() const { return at_ < int(steps_.size()); }
    const Step& undo() { return steps_[--at_]; }
    const Step& redo() { return steps_[at_++]; }
    QString undoLabel() const { return canUndo() ? steps_[at_ - 1].label : QString(); }
    QString redoLabel() const { return canRedo() ? steps_[at_].label : QString(); }

    // The drawing was saved (or opened) as it stands now.
    void markClean() { clean_ = at_; }
    bool atClean() const { return clean_ == at_; }
    // What was saved is no step of the stack (saved in the middle of a drag then cancelled).
    void markLost() { clean_ = -1; }
    void clear()
    {
        steps_.clear();
        at_ = 0;
        clean_ = 0;
    }

private:
    static constexpr int kLimit = 200;
    std::vector<Step> steps_;
    int at_ = 0;
    int clean_ = 0;
};

} // namespace drawing

// The layout of the window's object tree on the terminal: what each object measures in cells, and
// the cells each is given.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim/desktop.h"
#include "system/object_tree.h"
#include "terminal/canvas.h"

namespace sim::terminal {

struct Size {
    int w = 0, h = 0;
};

// A piece of the tree with the cells it was given.
struct Placed {
    VisibleGadget gadget;  // the object, and the text of its label image if it has one
    Rect rect;
};

// A layout group with a frame around it.
bool Framed(const Object *o);

// Measures the tree bottom-up, then hands each object its cells top-down.
class Layout {
public:
    explicit Layout(Desktop &desktop) : desktop_(desktop) {}

    Size measure(Object *o);

    // The slider's level text is as wide as its longest level text, where the slider is told it,
    // else as the wider of the texts at its two ends.
    int levelWidth(Object *slider);

    void place(Object *o, const std::string &label, Rect r, std::vector<Placed> &into);

private:
    struct Shown {
        const Object::Child *child;
        Size size;
        std::string label;
        int labelWidth;  // with the blank after it; 0 without a label
    };

    std::vector<Shown> shown(Object *o);
    // In a column the labels share one column of the widest label's width.
    static int LabelColumn(const std::vector<Shown> &children);

    Size natural(Object *o);
    void placeColumn(Object *o, Rect r, std::vector<Placed> &into);
    // A row shares its width out evenly, but none gets less than it needs.
    void placeRow(Object *o, Rect r, std::vector<Placed> &into);

    Desktop &desktop_;
    std::map<Object *, Size> sizes_;
    std::map<Object *, int> levelWidths_;
};

}  // namespace sim::terminal

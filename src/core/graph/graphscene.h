#pragma once
// One drawing of the response graph as a list of shapes in canvas pixels, in the order they
// are painted: what the canvas paints and what a test reads without a screen.

#include <QLine>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <variant>
#include <vector>

#include "model/prompts.h"

namespace qv::graph {

struct GraphScene {
    // A rectangle outline, one pixel wide, covering columns left..left + width and rows
    // top..top + height.
    struct Frame {
        QRect rect;
        Rgb colour;
    };
    // A straight line of whole pixels from p1 to p2, both ends included: grid rules, marker
    // strokes and the dots of a handle's dotted line.
    struct Line {
        QLine line;
        Rgb colour;
    };
    // An ellipse outline inside `rect`.
    struct Oval {
        QRect rect;
        Rgb colour;
    };
    // A text in bold "Helvetica" of `size` pixels, centred on at.x() with its baseline at
    // at.y().
    struct Label {
        QPointF at;
        QString text;
        Rgb colour;
        int size = 10;
    };
    // A curve: consecutive points joined by straight segments.
    struct Curve {
        QList<QPointF> points;
        Rgb colour;
    };
    using Item = std::variant<Frame, Line, Oval, Label, Curve>;

    std::vector<Item> items;

    // The items of one kind, in painting order.
    template <typename T>
    QList<T> all() const {
        QList<T> out;
        for (const Item& i : items)
            if (const T* t = std::get_if<T>(&i)) out << *t;
        return out;
    }
};

}  // namespace qv::graph

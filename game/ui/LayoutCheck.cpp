/*
 * Measures the live texts, buttons, filled rectangles and discs of one layer as axis-aligned
 * rectangles in world units, and turns each bad meeting between them into a line of text.
 * LayoutProblems first gathers the covers, because the gathering of texts and panels drops
 * whatever a cover hides. The pairwise checks and the empty-band check then work on those two
 * lists, so an object filtered out early is missing from every later check that uses them. Nothing
 * in the scene is changed.
 */
#include "game/ui/LayoutCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/UiKit.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gh::game {
namespace {

std::string Describe(GameObject& o)
{
    std::string name = o.transform().PathFromRoot();
    if (auto* t = o.GetComponent<TextRenderer>()) name = "\"" + t->text + "\" (" + name + ")";
    return name;
}

std::string RectText(const UiRect& r)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "x %.2f..%.2f y %.2f..%.2f", r.min.x, r.max.x, r.min.y, r.max.y);
    return buf;
}

// Turns a rectangle in the object's own units into a world rectangle from its position and total
// scale. A negative scale swaps the two edges, so min and max are taken again after scaling: local
// -1..2 at scale -1 and position 5 gives 3..6, not 6..3.
UiRect Place(GameObject& o, Vector2 localMin, Vector2 localMax)
{
    Vector3 c = o.transform().position();
    Vector3 s = o.transform().lossyScale();
    UiRect r;
    r.min = Vector2(c.x + std::min(localMin.x * s.x, localMax.x * s.x), c.y + std::min(localMin.y * s.y, localMax.y * s.y));
    r.max = Vector2(c.x + std::max(localMin.x * s.x, localMax.x * s.x), c.y + std::max(localMin.y * s.y, localMax.y * s.y));
    return r;
}

bool Visible(GameObject& o, int layer)
{
    if (!o.activeInHierarchy() || o.layer != layer) return false;
    Vector3 s = o.transform().lossyScale();
    // An object shrunk almost to nothing, on either axis, counts as not shown. The absolute value
    // keeps mirrored objects in.
    return std::fabs(s.x) > 0.05f && std::fabs(s.y) > 0.05f;
}

// A button face or a small filled panel: something a stray text would be drawn over.
bool PanelRect(GameObject& o, float viewArea, UiRect& out)
{
    // An enabled button look decides the rectangle by itself, whatever its area. The limits on
    // alpha and area below apply to plain rectangles only.
    if (auto* b = o.GetComponent<ButtonLook>(); b && b->enabled()) {
        out = Place(o, -b->size * 0.5f, b->size * 0.5f);
        return true;
    }
    auto* r = o.GetComponent<ShapeRectangle>();
    if (!r || !r->enabled() || r->thickness > 0 || r->color.a < 0.3f) return false;
    Vector2 size(r->width, r->height);
    // The pivot is the share of the size lying left of and below the object's position: a width of
    // 4 with pivot 0.5 runs from -2 to 2, with pivot 0 from 0 to 4.
    Vector2 lo = -Vector2(size.x * r->pivot.x, size.y * r->pivot.y);
    out = Place(o, lo, lo + size);
    Vector2 d = out.max - out.min;
    // A rectangle of a quarter of the view or more is taken as a backdrop that texts may lie on.
    // The caller must ignore `out` when this returns false, as it is already filled in.
    return d.x * d.y < viewArea * 0.25f;
}

// True when one object sits under the other in the hierarchy, whichever way round they are given.
bool Related(GameObject& a, GameObject& b)
{
    return a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform());
}

} // namespace

bool TextInkRect(GameObject& o, UiRect& out)
{
    auto* t = o.GetComponent<TextRenderer>();
    if (!t || !t->enabled() || t->color.a <= 0.01f || t->layout().glyphs.empty()) return false;
    // What is drawn: the glyphs' quads with their outline and shadow, not the taller line boxes.
    DrawList list;
    t->CollectDraws(list);
    bool any = false;
    for (const DrawItem& item : list.items)
        for (const DrawVertex& v : item.vertices) {
            // Vertices are in their draw item's own space, so the item's model matrix has to be
            // applied before items can share one rectangle.
            Vector4 p = item.model * Vector4(v.position, 1.0f);
            Vector2 q(p.x, p.y);
            // The first vertex seeds both corners. Growing from whatever `out` held before would
            // pull a stale point, such as the origin, into the result.
            if (!any) out.min = out.max = q;
            out.min = glm::min(out.min, q);
            out.max = glm::max(out.max, q);
            any = true;
        }
    return any;
}

std::vector<std::string> LayoutProblems(World& world, const Camera& ui, const LayoutCheckOptions& options)
{
    std::vector<std::string> out;
    const int layer = options.layer >= 0 ? options.layer : UiLayer(world);
    const Screen& screen = world.Sub<Screen>();
    // The view's two opposite corners in world units. The checks below rely on `lo` being the
    // smaller one on both axes.
    Vector3 lo = ui.ScreenToWorldPoint({0, 0, 10});
    Vector3 hi = ui.ScreenToWorldPoint({float(screen.width), float(screen.height), 10});
    const float viewArea = (hi.x - lo.x) * (hi.y - lo.y);

    struct Item {
        GameObject* o;
        UiRect r;
    };
    // Nearly opaque rectangles (a screen that takes over another) hide what is drawn before them.
    struct Cover {
        UiRect r;
        int order;
    };
    std::vector<Cover> covers;
    for (ShapeRectangle* s : world.FindObjectsOfType<ShapeRectangle>()) {
        UiRect r;
        if (!Visible(s->gameObject(), layer) || !s->enabled() || s->thickness > 0 || s->color.a < 0.9f) continue;
        Vector2 size(s->width, s->height), lo = -Vector2(size.x * s->pivot.x, size.y * s->pivot.y);
        covers.push_back({Place(s->gameObject(), lo, lo + size), s->sortingOrder});
    }
    // One cover has to contain the whole rectangle by itself and have a strictly higher sorting
    // order. Two covers that hide a text only between them do not count, nor does one of equal
    // order.
    auto hidden = [&](const UiRect& r, int order) {
        for (const Cover& c : covers)
            if (c.order > order && c.r.Contains(r)) return true;
        return false;
    };
    std::vector<Item> texts, panels;
    for (TextRenderer* t : world.FindObjectsOfType<TextRenderer>()) {
        GameObject& o = t->gameObject();
        UiRect r;
        // The order of the tests matters: TextInkRect fills `r`, which the test for covers then
        // reads.
        if (!Visible(o, layer) || !(ui.cullingMask & (1u << layer)) || !TextInkRect(o, r) || hidden(r, t->sortingOrder))
            continue;
        if (options.skipOutOfView && !r.Overlaps({{lo.x, lo.y}, {hi.x, hi.y}}, 0)) continue;
        texts.push_back({&o, r});
        if (!t->layout().fits) out.push_back(Describe(o) + " does not fit its box");
        const float m = options.edgeMargin;
        // A text that comes closer to an edge than the margin is reported even if it is wholly in
        // view. The substr(2) drops the leading "x " of the rectangle's text, which the message
        // has already written.
        if (r.min.x < lo.x + m || r.max.x > hi.x - m || r.min.y < lo.y + m || r.max.y > hi.y - m)
            out.push_back(Describe(o) + " reaches the screen's edge: " + RectText(r) + " on a view of x " +
                          RectText({{lo.x, lo.y}, {hi.x, hi.y}}).substr(2));
    }
    // Generic because buttons and rectangles share no type here that has the sorting order, yet
    // both go through the same filters.
    auto collect = [&](auto* component) {
        GameObject& o = component->gameObject();
        UiRect r;
        if (Visible(o, layer) && PanelRect(o, viewArea, r) && !hidden(r, component->sortingOrder)) panels.push_back({&o, r});
    };
    for (ButtonLook* b : world.FindObjectsOfType<ButtonLook>()) collect(b);
    // Rectangles on an object with a button look are passed over, since the loop above has dealt
    // with that object and a second entry would repeat its problems.
    for (ShapeRectangle* s : world.FindObjectsOfType<ShapeRectangle>())
        if (!s->gameObject().GetComponent<ButtonLook>()) collect(s);

    // Starting `j` after `i` takes each pair once. Overlaps needs more than the slack in common:
    // with 0.04, spans 0..1 and 0.97..2 share only 0.03 and pass.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (!Related(*texts[i].o, *texts[j].o) && texts[i].r.Overlaps(texts[j].r, options.overlapSlack))
                out.push_back(Describe(*texts[i].o) + " and " + Describe(*texts[j].o) + " are drawn over each other: " +
                              RectText(texts[i].r) + " / " + RectText(texts[j].r));
    // A button drawn over another button, or partly over a panel it does not sit on: one hides the
    // other's face and a tap may reach the wrong one.
    for (const Item& b : panels) {
        if (!b.o->GetComponent<ButtonLook>()) continue;
        for (const Item& p : panels) {
            if (p.o == b.o || Related(*b.o, *p.o)) continue;
            bool button = p.o->GetComponent<ButtonLook>() != nullptr;
            if (button && p.o < b.o) continue; // each pair of buttons once
            // Two buttons may not overlap at all beyond the slack, even when one lies wholly
            // inside the other. With a plain panel, a button wholly inside it is fine and only a
            // partial overlap is reported.
            if (!b.r.Overlaps(p.r, options.overlapSlack) || (!button && p.r.Contains(b.r))) continue;
            out.push_back(b.o->transform().PathFromRoot() + " is drawn over " + p.o->transform().PathFromRoot() + ": " +
                          RectText(b.r) + " / " + RectText(p.r));
        }
    }
    // Opaque discs drawn after a text hide its letters where they pass: a burst's coins over a title.
    for (ShapeDisc* d : world.FindObjectsOfType<ShapeDisc>()) {
        GameObject& o = d->gameObject();
        if (!Visible(o, layer) || !d->enabled() || d->thickness > 0 || d->color.a < 0.9f) continue;
        // The square around the disc stands in for its round outline, so a text near a corner of
        // that square counts as touched.
        UiRect r = Place(o, Vector2(-d->radius), Vector2(d->radius));
        for (const Item& t : texts) {
            auto* text = t.o->GetComponent<TextRenderer>();
            if (d->sortingOrder <= text->sortingOrder || Related(*t.o, o) || !t.r.Overlaps(r, options.overlapSlack)) continue;
            Transform* group = o.transform().parent();
            if (group && t.o->transform().IsChildOf(*group)) continue; // the widget's own icon beside its text
            out.push_back(Describe(*t.o) + " is covered by " + o.transform().PathFromRoot() + " drawn after it: " + RectText(t.r) +
                          " / " + RectText(r));
        }
    }
    if (options.maxEmptyBand > 0) {
        // Each span is the bottom and top of one thing on the screen. Discs are added here because
        // they are not in the panel list, and only those in view count.
        std::vector<std::pair<float, float>> spans;
        for (const Item& t : texts) spans.push_back({t.r.min.y, t.r.max.y});
        for (const Item& p : panels) spans.push_back({p.r.min.y, p.r.max.y});
        for (ShapeDisc* d : world.FindObjectsOfType<ShapeDisc>())
            if (Visible(d->gameObject(), layer) && d->enabled()) {
                UiRect r = Place(d->gameObject(), Vector2(-d->radius), Vector2(d->radius));
                if (r.Overlaps({{lo.x, lo.y}, {hi.x, hi.y}}, 0)) spans.push_back({r.min.y, r.max.y});
            }
        std::sort(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.second > b.second; });
        // Sweeps from the highest top downwards, with `reach` the lowest bottom met so far. Spans
        // 8..9, 2..7 and 1..3 leave one gap, from 8 down to 7, which is 10% of a view 10 high. The
        // room above the first span and below the last is not measured, and an empty screen gives
        // no gap.
        float reach = spans.empty() ? 0 : spans.front().first, gapTop = 0, gapBottom = 0;
        for (const auto& [bottom, top] : spans) {
            // The right side is the widest gap found so far, so only a wider one replaces it.
            if (reach - top > gapTop - gapBottom) gapTop = reach, gapBottom = top;
            // A tall span may reach below the ones sorted after it, so the lowest bottom is kept
            // rather than the latest.
            reach = std::min(reach, bottom);
        }
        const float share = (gapTop - gapBottom) / (hi.y - lo.y);
        if (share > options.maxEmptyBand) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "an empty band of %.0f%% of the screen's height lies between y %.2f and %.2f (at most %.0f%%)",
                          share * 100, gapBottom, gapTop, options.maxEmptyBand * 100);
            out.push_back(buf);
        }
    }
    for (const Item& t : texts)
        for (const Item& p : panels) {
            // A panel's siblings and their children are the widget it belongs to (a label on its button, a
            // price on its pill): there a text may sit on the panel but must keep clear of its edges and
            // of the widget's icons. Any other text must keep off it altogether.
            Transform* group = p.o->transform().parent();
            bool own = Related(*t.o, *p.o) || (group && t.o->transform().IsChildOf(*group));
            if (!own) {
                if (t.r.Overlaps(p.r, options.overlapSlack))
                    out.push_back(Describe(*t.o) + " is drawn over " + p.o->transform().PathFromRoot() + ": " + RectText(t.r) +
                                  " / " + RectText(p.r));
                continue;
            }
            // A text at x 1..2 with padding 0.1 needs 0.9..2.1. On a panel 0..2.05 it is reported,
            // on 0..2.2 it passes. A text of the same widget that lies clear of the panel passes
            // too, because the two do not overlap.
            UiRect padded{t.r.min - Vector2(options.padding), t.r.max + Vector2(options.padding)};
            if (padded.Overlaps(p.r, options.overlapSlack) && !p.r.Contains(padded))
                out.push_back(Describe(*t.o) + " crowds the edge of " + p.o->transform().PathFromRoot() + ": " + RectText(t.r) +
                              " / " + RectText(p.r));
        }
    return out;
}

} // namespace gh::game

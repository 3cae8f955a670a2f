// Sequences: their timeline, the tweens and callbacks placed on it, and playing it.
#include <algorithm>
#include <cmath>

#include "engine/tween_internal.h"

namespace engine {

using detail::kEpsilon;
using detail::kMaxWrapsPerUpdate;

bool TweenManager::GotoSequence(Node& s, double t) {
    if (!s.started) {
        if (t + kEpsilon < s.delay) return false;
        s.started = true;
        s.cursor = -1.0;
        s.loop = 0;
    }
    const std::uint32_t gen = s.gen;
    const double run = std::max(0.0, t - s.delay);
    const double length = s.length;
    const bool endless = s.loops < 0;
    if (length <= 0.0) {
        // Everything sits at time 0: one pass runs it.
        MoveSequence(s, 0.0);
        return !endless && Alive(s, gen);
    }
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const bool atEnd = !endless && run + kEpsilon >= length * s.loops;
    int targetLoop;
    double frac;
    if (atEnd) {
        targetLoop = s.loops - 1;
        frac = 1.0;
    } else {
        const double whole = std::floor(run / length);
        targetLoop = static_cast<int>(std::min(whole, static_cast<double>(std::numeric_limits<int>::max() - 1)));
        frac = run / length - whole;
    }
    if (targetLoop < s.loop) s.loop = targetLoop;  // moved back by a yoyo parent
    for (int wraps = 0; s.loop < targetLoop; ++wraps) {
        if (wraps == kMaxWrapsPerUpdate) s.loop = targetLoop - 1;
        // Finish the loop in progress, then start the next from its beginning.
        const bool back = yoyo && s.loop % 2 == 1;
        MoveSequence(s, back ? 0.0 : length);
        if (!Alive(s, gen)) return false;
        ++s.loop;
        if (!yoyo) RewindItems(s);
    }
    const bool back = yoyo && s.loop % 2 == 1;
    const double p = back ? 1.0 - frac : frac;
    const double eased = s.ease == Ease::Linear ? p : static_cast<double>(EaseValue(s.ease, static_cast<float>(p)));
    MoveSequence(s, eased * length);
    return atEnd && Alive(s, gen);
}

void TweenManager::MoveSequence(Node& s, double pos) {
    const std::uint32_t gen = s.gen;
    if (pos < s.cursor) {
        // Backwards (a yoyo loop): values only, last item first; completions and
        // callbacks run on the way forward.
        for (std::size_t i = s.items.size(); i-- > 0;) {
            const double at = s.items[i].at;
            if (s.items[i].slot == kNone) continue;
            Node* c = Resolve(s.items[i].slot, s.items[i].gen);
            if (!c || !c->started) continue;
            if (!TargetAlive(*c)) {
                KillNode(*c);
                continue;
            }
            const double full = FullDuration(*c);
            const double local = std::clamp(pos - at, 0.0, full);
            // Still past its end: it holds its end values and must not write over the
            // later items that are being run back.
            if (c->done && local + kEpsilon >= full) continue;
            Goto(*c, local);
            c->done = false;
        }
        s.cursor = pos;
        return;
    }
    // Forward: stop at every start and end inside the step, so that what comes earlier
    // on the timeline happens first even when one step jumps over several.
    std::vector<double> stops;
    auto consider = [&](double b) {
        if (b > s.cursor + kEpsilon && b + kEpsilon < pos) stops.push_back(b);
    };
    for (const Node::Item& item : s.items) {
        consider(item.at);
        if (item.slot == kNone) continue;
        if (const Node* c = Resolve(item.slot, item.gen)) consider(item.at + FullDuration(*c));
    }
    if (!stops.empty()) {
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        for (double b : stops) {
            SweepSequence(s, b);
            if (!Alive(s, gen)) return;
        }
    }
    SweepSequence(s, pos);
}

void TweenManager::SweepSequence(Node& s, double to) {
    const std::uint32_t gen = s.gen;
    const double from = s.cursor;
    // Items are not added once the sequence started, and a killed sequence is released
    // only after the update, so indexing stays valid while callbacks run.
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        const double at = s.items[i].at;
        if (s.items[i].slot == kNone) {
            if (from + kEpsilon < at && at <= to + kEpsilon && s.items[i].callback) {
                const std::function<void()> fn = s.items[i].callback;
                fn();
                if (!Alive(s, gen)) return;
            }
            continue;
        }
        const double local = to - at;
        if (local + kEpsilon < 0.0) continue;
        Node* c = Resolve(s.items[i].slot, s.items[i].gen);
        if (!c || c->done) continue;
        if (!TargetAlive(*c)) {
            KillNode(*c);
            continue;
        }
        const std::uint32_t childGen = c->gen;
        const bool end = Goto(*c, std::min(local, FullDuration(*c)));
        if (!Alive(s, gen)) return;
        if (end && Alive(*c, childGen) && !c->done) {
            c->done = true;
            // A copy: the sequence may loop and run it again.
            const std::function<void()> fn = c->onComplete;
            if (fn) {
                fn();
                if (!Alive(s, gen)) return;
            }
        }
    }
    s.cursor = to;
}

void TweenManager::RewindItems(Node& s) {
    // Last item first, so that of two tweens on one value the first one's start stays.
    for (std::size_t i = s.items.size(); i-- > 0;) {
        if (s.items[i].slot == kNone) continue;
        Node* c = Resolve(s.items[i].slot, s.items[i].gen);
        if (!c) continue;
        if (!TargetAlive(*c)) {
            KillNode(*c);
            continue;
        }
        Rewind(*c);
    }
    s.cursor = -1.0;
}

void TweenManager::SequenceAdd(std::uint32_t slot, std::uint32_t gen, Place place, float at, Tween tween) {
    Node* s = Resolve(slot, gen);
    if (!s || !s->isSequence) return;
    Node* c = tween.manager_ == this ? Resolve(tween.slot_, tween.gen_) : nullptr;
    if (!c) return;  // an inert handle: whatever made it already said why
    if (s->started || s->nested) {
        Warn("a sequence that started or sits in another takes no more tweens");
        return;
    }
    if (c->nested) {
        Warn("a tween can sit in one sequence only");
        return;
    }
    // As a sequence inside another takes nothing more, holding itself is the only cycle.
    if (c == s) {
        Warn("a sequence cannot hold itself");
        return;
    }
    c->nested = true;
    c->parent = s->slot;
    c->paused = false;
    c->time = 0.0;
    if (c->loops < 0) {
        Warn("endless loops inside a sequence play once");
        c->loops = 1;
    }
    double start = 0.0;
    switch (place) {
        case Place::Append: start = s->length; break;
        case Place::Join: start = s->lastStart; break;
        case Place::Insert: start = std::isfinite(at) ? std::max(0.0f, at) : 0.0; break;
    }
    s->items.push_back({start, c->slot, c->gen, {}});
    s->lastStart = start;
    s->length = std::max(s->length, start + FullDuration(*c));
}

void TweenManager::SequenceInterval(std::uint32_t slot, std::uint32_t gen, float seconds) {
    Node* s = Resolve(slot, gen);
    if (!s || !s->isSequence) return;
    if (s->started || s->nested) {
        Warn("a sequence that started or sits in another takes no more intervals");
        return;
    }
    if (std::isfinite(seconds) && seconds > 0.0f) s->length += seconds;
}

float TweenManager::SequenceLength(std::uint32_t slot, std::uint32_t gen) const {
    const Node* s = Resolve(slot, gen);
    return s && s->isSequence ? static_cast<float>(s->length) : 0.0f;
}

}  // namespace engine

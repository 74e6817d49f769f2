#include "frontends/headless/headless_keys.hpp"

#include "platform/course_error.hpp"

namespace sc {

void HeadlessKeys::awaitKey(Keyboard& keyboard) {
    // Keys still waiting are used first; the script types only into an empty queue.
    if (keyboard.hasKey()) return;
    while (next_ < script_.size()) {
        const ScriptItem& item = script_[next_++];
        if (const auto* snap = std::get_if<SnapRequest>(&item)) {
            if (writeSnap_) writeSnap_(snap->name);
            continue;
        }
        keyboard.press(std::get<Key>(item));
        return;
    }
    throw KeysExhausted();
}

}  // namespace sc

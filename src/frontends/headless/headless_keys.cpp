#include "frontends/headless/headless_keys.hpp"

#include "platform/course_error.hpp"

namespace sc {

void HeadlessKeys::awaitKey(Keyboard& keyboard) {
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

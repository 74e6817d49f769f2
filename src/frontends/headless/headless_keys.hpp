#pragma once
// The headless frontend's keyboard: it types the next key of the script only
// when a program waits for a key and none is waiting, writes the snapshots the
// script asks for at that moment, and ends the run when the script runs out.

#include <functional>
#include <string>
#include <vector>

#include "frontends/headless/key_script.hpp"
#include "platform/keyboard.hpp"

namespace sc {

class HeadlessKeys : public KeySource {
public:
    using SnapWriter = std::function<void(const std::string& name)>;

    HeadlessKeys(std::vector<ScriptItem> script, SnapWriter writeSnap)
        : script_(std::move(script)), writeSnap_(std::move(writeSnap)) {}

    void awaitKey(Keyboard& keyboard) override;
    bool finished() const { return next_ >= script_.size(); }

private:
    std::vector<ScriptItem> script_;
    std::size_t next_ = 0;
    SnapWriter writeSnap_;
};

}  // namespace sc

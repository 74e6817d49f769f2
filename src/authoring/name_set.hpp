#pragma once
// A set of names the checker follows along the lesson's ways (the text files
// that may be open, what an image buffer may hold), each name interned as a
// small number: the sets are copied and joined at every command, and names in
// a bit mask make that cheap. Numbers from 64 on are kept in a sorted list.

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sc {

class NameSet {
public:
    NameSet() = default;
    explicit NameSet(int id) { insert(id); }

    // True when the name was not in the set.
    bool insert(int id) {
        if (id < 64) {
            const std::uint64_t bit = std::uint64_t{1} << id;
            const bool fresh = (low_ & bit) == 0;
            low_ |= bit;
            return fresh;
        }
        const auto at = std::lower_bound(high_.begin(), high_.end(), id);
        if (at != high_.end() && *at == id) return false;
        high_.insert(at, id);
        return true;
    }
    // True when the set grew.
    bool insertAll(const NameSet& o) {
        const std::uint64_t before = low_;
        low_ |= o.low_;
        bool grew = low_ != before;
        for (int id : o.high_) grew = insert(id) || grew;
        return grew;
    }
    bool erase(int id) {
        if (id < 64) {
            const std::uint64_t bit = std::uint64_t{1} << id;
            const bool had = (low_ & bit) != 0;
            low_ &= ~bit;
            return had;
        }
        const auto at = std::lower_bound(high_.begin(), high_.end(), id);
        if (at == high_.end() || *at != id) return false;
        high_.erase(at);
        return true;
    }
    bool contains(int id) const {
        return id < 64 ? (low_ >> id & 1) != 0 : std::binary_search(high_.begin(), high_.end(), id);
    }
    // Whether it holds a name other than `id`.
    bool holdsOtherThan(int id) const {
        NameSet rest = *this;
        rest.erase(id);
        return rest.low_ != 0 || !rest.high_.empty();
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (int id = 0; id < 64; ++id)
            if (low_ >> id & 1) out.push_back(id);
        out.insert(out.end(), high_.begin(), high_.end());
        return out;
    }
    friend bool operator==(const NameSet&, const NameSet&) = default;

private:
    std::uint64_t low_ = 0;
    std::vector<int> high_;
};

// The names behind the numbers.
class NameTable {
public:
    int id(const std::string& name) {
        auto [it, fresh] = ids_.emplace(name, static_cast<int>(names_.size()));
        if (fresh) names_.push_back(name);
        return it->second;
    }
    const std::string& name(int id) const { return names_[static_cast<std::size_t>(id)]; }

    // The set's names in name order.
    std::vector<std::string> names(const NameSet& set) const {
        std::vector<std::string> out;
        for (int id : set.ids()) out.push_back(name(id));
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::unordered_map<std::string, int> ids_;
    std::vector<std::string> names_;
};

}  // namespace sc

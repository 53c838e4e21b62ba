#pragma once
// Gradients and tiling patterns: the pattern being defined and the names of those written.
#include <set>
#include <string>
#include <string_view>

namespace foliomat {

class PatternTable {
public:
    std::string tilingAlias;       ///< upper-cased, trimmed alias of the pattern being defined
    std::string tilingDictionary;  ///< its dictionary, without the stream keys

    /// A gradient or tiling pattern written under this (upper-case) name.
    void registerName(std::string_view name) { m_names.emplace(name); }
    /// Whether a colour text may refer to this pattern name.
    bool isRegistered(std::string_view name) const { return m_names.find(name) != m_names.end(); }
    /// Forgets the pattern being defined and every name (Abort).
    void clear() {
        tilingAlias.clear();
        tilingDictionary.clear();
        m_names.clear();
    }

private:
    std::set<std::string, std::less<>> m_names;
};

}  // namespace foliomat

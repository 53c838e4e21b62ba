// The layer table: names, conditional layers and the nested list of the viewer.
#include "pdf/graphics/LayerTable.h"

#include "pdf/core/TextTools.h"
#include "platform/Text.h"

namespace foliomat {

// Empties every table, the texts EndDoc gathered and the open marks, so layer and
// conditional-layer numbers start again at 1.
void LayerTable::clear() {
    m_layers.clear();
    m_groups.clear();
    m_byKey.clear();
    properties.clear();
    allGroups.clear();
    onGroups.clear();
    offGroups.clear();
    printLayer.clear();
    viewLayer.clear();
    rootOrder.clear();
    m_openMarks.clear();
}

// Open layers close in the reverse order of their opening. The returned content id may be 0 when
// nothing was written at the opening.
std::optional<uint64_t> LayerTable::closeInnermost() {
    if (m_openMarks.empty()) return std::nullopt;
    const uint64_t contentId = m_openMarks.back();
    m_openMarks.pop_back();
    return contentId;
}

int32_t LayerTable::open(const std::string& name, bool startState, bool showInList, const std::string& parent) {
    // The new layer's index is the size before the push, so the number returned below is index +
    // 1. Reopening "Notes" as "NOTES" returns the first number.
    const auto [it, added] = m_byKey.try_emplace(platform::upperCase(name), m_layers.size());
    // A repeated name keeps the first start state, list flag and parent.
    if (!added) return static_cast<int32_t>(it->second) + 1;
    LayerRecord& r = m_layers.emplace_back();
    r.name = name;
    r.startState = startState;
    r.showInList = showInList;
    r.parent = parent;
    return layerCount();
}

int32_t LayerTable::openGroup(const std::string& layers, int16_t visibility) {
    m_groups.push_back({visibility, layers});
    return groupCount();
}

std::string LayerTable::buildOrder(const std::string& parent) {
    // The listed flags are shared by the whole recursion, so a layer met again at any depth is
    // skipped.
    std::vector<bool> listed(m_layers.size(), false);
    return buildOrder(parent, listed);
}

std::string LayerTable::buildOrder(const std::string& parent, std::vector<bool>& listed) {
    std::string text;
    for (size_t i = 0; i < m_layers.size(); ++i) {
        LayerRecord& r = m_layers[i];
        // A layer listed under itself (an empty name under the top) is listed once.
        if (r.parent != parent || listed[i]) continue;
        listed[i] = true;
        // Uses ocgObject as it stands. Object numbers set after this call do not reach the text,
        // and unset ones read "0 0 R".
        text += std::to_string(r.ocgObject) + " 0 R ";
        // Children are the layers whose parent text equals this name exactly. Unlike open, this
        // match is case-sensitive.
        const std::string children = buildOrder(r.name, listed);
        if (!children.empty()) {
            // For example, layer A (object 5) with child B (object 6) gives "5 0 R [6 0 R ] ".
            r.orderText = "[" + children + "] ";
            text += r.orderText;
        }
    }
    return text;
}

std::string LayerTable::groupReferences(const LayerGroupRecord& group) const {
    std::string refs;
    for (const std::string& part : SplitText(group.layers, ",")) {
        // Names that match no layer are skipped. A name given twice adds its reference twice.
        const auto it = m_byKey.find(platform::upperCase(platform::trim(part)));
        if (it != m_byKey.end()) refs += std::to_string(m_layers[it->second].ocgObject) + " 0 R ";
    }
    return refs;
}

}  // namespace foliomat

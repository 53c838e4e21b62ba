#pragma once
// Layers (optional content) and conditional layers of a document. The members that open
// them only record them and mark the content; EndDoc writes one group per layer, one
// membership dictionary per conditional layer and the viewer's list of layers.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace foliomat {

struct LayerRecord {
    std::string name;  ///< as first given (case kept)
    bool startState = true;
    bool showInList = true;
    int32_t ocgObject = 0;
    std::string parent;     ///< the layer it is listed under, empty at the top
    std::string orderText;  ///< the list text of its children
};

struct LayerGroupRecord {
    int16_t visibility = 0;  ///< 0 any on, 1 any off, 2 all on, 3 all off
    std::string layers;      ///< layer names separated by ","
};

class LayerTable {
public:
    void clear();
    bool empty() const { return m_layers.empty() && m_groups.empty(); }
    int32_t layerCount() const { return static_cast<int32_t>(m_layers.size()); }
    int32_t groupCount() const { return static_cast<int32_t>(m_groups.size()); }

    /// The number (from 1) of the layer of that name, compared without regard to case; a
    /// new layer when there is none.
    int32_t open(const std::string& name, bool startState, bool showInList, const std::string& parent);
    /// A new conditional layer's number (from 1).
    int32_t openGroup(const std::string& layers, int16_t visibility);

    std::vector<LayerRecord>& layers() { return m_layers; }
    const std::vector<LayerGroupRecord>& groups() const { return m_groups; }

    /// The list text of the layers under `parent` (each group reference followed by its own
    /// children's list in brackets); fills their orderText. Each layer is listed once.
    std::string buildOrder(const std::string& parent);
    /// The group references of the layers a conditional layer names (trimmed, any case).
    std::string groupReferences(const LayerGroupRecord& group) const;

    /// Records a layer or conditional layer opened in the content `contentId` (0: none open,
    /// so that nothing was written).
    void markOpened(uint64_t contentId) { m_openMarks.push_back(contentId); }
    /// Takes the innermost open layer or conditional layer off the list and returns the
    /// content its opening was written into; none when nothing is open.
    std::optional<uint64_t> closeInnermost();

    /// What EndDoc gathers while it writes the groups, for the resources and the catalog.
    std::string properties;  ///< resource entries of the groups and membership dictionaries
    std::string allGroups, onGroups, offGroups;
    std::string printLayer, viewLayer;  ///< references of the layers named PRINTER and SCREEN
    std::string rootOrder;

private:
    std::string buildOrder(const std::string& parent, std::vector<bool>& listed);

    std::vector<LayerRecord> m_layers;
    std::vector<LayerGroupRecord> m_groups;
    std::unordered_map<std::string, size_t> m_byKey;  // upper-case name -> index
    std::vector<uint64_t> m_openMarks;                // open layers of either kind, innermost last
};

}  // namespace foliomat

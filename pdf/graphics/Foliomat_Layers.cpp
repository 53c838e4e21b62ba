// Foliomat: layers. The members mark content as belonging to a layer or to a conditional
// layer; EndDoc writes the groups, the membership dictionaries and the viewer's list.
#include "pdf/core/Foliomat.h"
#include "pdf/core/ObjectRef.h"

namespace foliomat {

void Foliomat::BeginLayer(const std::string& Layer, bool StartState, bool ShowInList, const std::string& Parent) {
    if (m_settings.archivalMode) return;  // PDF/A has no optional content
    const int32_t n = m_layers.open(Layer, StartState, ShowInList, Parent);
    AppendContent("/OC /" + m_settings.resourcePrefix + "LAY_" + std::to_string(n) + " BDC");
    m_layers.markOpened(activeContentId());
}

void Foliomat::EndLayer() {
    if (!m_settings.archivalMode) closeMarkedContent();
}

void Foliomat::BeginConditionalLayer(const std::string& Layers, int32_t Visibility) {
    if (m_settings.archivalMode) return;
    const int32_t j = m_layers.openGroup(Layers, static_cast<int16_t>(Visibility));
    AppendContent("/OC /" + m_settings.resourcePrefix + "GRLAY_" + std::to_string(j) + " BDC");
    m_layers.markOpened(activeContentId());
}

void Foliomat::EndConditionalLayer() {
    if (!m_settings.archivalMode) closeMarkedContent();
}

void Foliomat::closeMarkedContent() {
    // "EMC" ends the innermost open layer of either kind, and only in the content stream that
    // received its "BDC": with none open, or one opened in another content (an earlier page),
    // an "EMC" would be a broken content stream.
    const std::optional<uint64_t> opened = m_layers.closeInnermost();
    if (opened && *opened != 0 && *opened == activeContentId()) AppendContent("EMC");
}

void Foliomat::writeLayers() {
    LayerTable& t = m_layers;
    const std::string& prefix = m_settings.resourcePrefix;
    std::vector<LayerRecord>& layers = t.layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        LayerRecord& r = layers[i];
        const int32_t group = WriteObjStart(0);
        const std::string groupRef = ref(group) + " ";  // the lists below keep a blank after each reference
        WriteLine("<</Type /OCG /Name " + FormatTextString(r.name));
        if (r.name == "SCREEN") {
            WriteLine("/Usage <</Print <</PrintState /OFF>> /View <</ViewState /ON>> >>");
            r.startState = true;
            t.viewLayer = groupRef;
        } else if (r.name == "PRINTER") {
            WriteLine("/Usage <</Print <</PrintState /ON>> /View <</ViewState /OFF>> >>");
            r.startState = false;
            t.printLayer = groupRef;
        }
        WriteLine(">>");
        WriteObjEnd();
        r.ocgObject = group;
        t.properties += "/" + prefix + "LAY_" + std::to_string(i + 1) + " " + groupRef;
        t.allGroups += groupRef;
        (r.startState ? t.onGroups : t.offGroups) += groupRef;
    }
    if (!layers.empty()) RequireVersion(2);

    t.buildOrder("");
    for (const LayerRecord& r : layers)
        if (r.parent.empty() && r.showInList) t.rootOrder += ref(r.ocgObject) + " " + r.orderText;

    const std::vector<LayerGroupRecord>& groups = t.groups();
    for (size_t j = 0; j < groups.size(); ++j) {
        // Every conditional layer gets its dictionary, so that the content's name for it is
        // defined; one that names no layer has no groups and hides nothing.
        const int32_t membership = WriteObjStart(0);
        WriteLine("<</Type /OCMD");
        WriteLine("/OCGs [" + t.groupReferences(groups[j]) + "]");
        static constexpr const char* kPolicies[] = {"/P /AnyOn", "/P /AnyOff", "/P /AllOn", "/P /AllOff"};
        if (groups[j].visibility >= 0 && groups[j].visibility <= 3) WriteLine(kPolicies[groups[j].visibility]);
        WriteLine(">>");
        WriteObjEnd();
        t.properties += "/" + prefix + "GRLAY_" + std::to_string(j + 1) + " " + ref(membership) + " ";
    }
    if (!groups.empty()) RequireVersion(2);
}

std::string Foliomat::ocPropertiesEntry() {
    const LayerTable& t = m_layers;
    if (t.layerCount() == 0) return "";
    std::string text = "/OCProperties <</OCGs [" + t.allGroups + "] /D <</AS [ ";
    const std::string usage = t.printLayer + t.viewLayer;
    if (!t.printLayer.empty()) text += "<</Event /Print /OCGs [" + usage + "] /Category [/Print]>> ";
    if (!t.viewLayer.empty()) text += "<</Event /View /OCGs [" + usage + "] /Category [/View]>> ";
    text += "]\n/ON [" + t.onGroups + "] \n/OFF [" + t.offGroups + "] \n/Order [" + FormatTextString(m_info.title) +
            " " + t.rootOrder + "]>>  >>";
    return text;
}

}  // namespace foliomat

#pragma once
// Pages, their geometry, the current point and where content goes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/ContentBuffer.h"

namespace foliomat {

/// Which content buffer receives operator lines.
struct ContentTarget {
    bool uncoloredPattern = false;
    bool tilingOpen = false;
    bool objectOpen = false;
    bool pageOpen = false;
    bool pageReopened = false;  ///< the open page is an existing one reopened by BeginOnPage
};

struct PageGeometry {
    float pageWidth = 596.0f;  ///< points
    float pageHeight = 842.0f;
    float scale = 1.0f;        ///< points per user unit
    int32_t nextViewMode = 0;
    int32_t viewMode = 0;
    float marginLeft = 0.0f, marginRight = 0.0f, marginTop = 0.0f, marginBottom = 0.0f;
    bool clipPage = false;
};

/// Points from the top-left corner of the margin area, y downwards.
struct CurrentPoint {
    float currentX = 0.0f;
    float currentY = 0.0f;
};

/// One ended page, as EndDoc needs it.
struct PageRecord {
    int32_t pageObject = 0;       ///< the page dictionary; its content stream is pageObject + 1
    std::string pageDictionary;   ///< the tail after /Contents and /Annots, closed with ">>"
    bool hasPlaceholders = false;
    std::string extraContents;    ///< further content streams added to the page
    std::string annotations;      ///< annotation references
};

struct PageTable {
    std::vector<PageRecord> pages{PageRecord{}};  ///< index from 1, in creation order
    std::vector<int32_t> pageOrder{0};            ///< page number -> index in pages
    int32_t currentPage = 0;
    int32_t pageCount = 0;
};

/// One entry of the page-label number tree. The prefix is kept plain: it becomes a literal
/// string of the catalog (encrypted with the catalog's key) only when EndDoc writes it.
struct PageLabelEntry {
    int32_t pageIndex = 0;  ///< from 0
    std::string style;      ///< " /S /D", " /S /R", ...
    std::string prefix;
    int16_t firstValue = -1;
};

/// The state of the page being drawn.
struct PageState {
    std::string annotationRefs;
    std::string pageOpenScript;
    std::string pageCloseScript;
    std::string nextTransition;
    std::string transition;
    float nextDuration = 0.0f;
    float duration = 0.0f;
};

}  // namespace foliomat

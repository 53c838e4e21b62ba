#pragma once
// What the reader keeps about each existing PDF file it reads: the table of input documents,
// their cross-reference entries and their pages. Filled by the reading components, read by
// the page import.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace foliomat {

/// One cross-reference entry of an input document, indexed by object number.
struct InputXrefEntry {
    int16_t entryType = 0;     ///< 0 none or free, 1 at a byte offset, 2 inside an object stream
    int16_t streamIndex = 0;   ///< type 2: index of the object within its object stream
    int32_t streamObject = 0;  ///< type 2: number of the object stream holding the object
    int32_t offset = 0;        ///< type 1: byte offset of the object, from 0
    int32_t firstOffset = 0;   ///< object stream: its /First value
    int32_t objectCount = 0;   ///< object stream: its /N value; not 0 once loaded
    int32_t outputObject = 0;  ///< number of this object's copy in the output document, 0 while not copied

    /// Whether the entry places an object. A free line of a table is kept as type 1 at offset 0
    /// (where the file's header stands), so that older sections leave it free; it places none,
    /// like an entry of type 0 or of a type the reader does not know.
    bool placesObject() const { return entryType == 2 || (entryType == 1 && offset != 0); }
};

/// The decoded form of an object stream, kept with its input document.
struct ObjectStreamData {
    std::vector<int32_t> objectNumbers;  ///< elements 0..N-1, element N = 0
    std::vector<int32_t> objectOffsets;  ///< relative to /First; element N = length of streamText
    std::string streamText;              ///< decoded data from /First on
};

/// The cross-reference entries of one input document. The table holds indices 0 to
/// lastIndex(); entries that were never set read as empty. Memory follows the entries set, not
/// the highest index: entries set in order stand in a vector, and one set far beyond the
/// entries set so far (a single object numbered 8,388,607) stands alone in a map.
class InputXrefTable {
public:
    /// The highest object number the reader accepts (the PDF implementation limit).
    static constexpr int32_t kMaxIndex = 8388607;

    /// Starts over with the single empty entry 0.
    void reset();
    /// Grows the table so that it holds index k; raises error 9 above kMaxIndex.
    void grow(int64_t k);
    int32_t lastIndex() const { return m_size - 1; }
    /// The entry of object k; raises error 9 outside 0..lastIndex().
    const InputXrefEntry& at(int64_t k) const;
    /// The entry of object k for writing; raises error 9 outside 0..lastIndex(). The reference
    /// stays valid until the next call of mutableAt for an entry not set before.
    InputXrefEntry& mutableAt(int64_t k);

private:
    std::vector<InputXrefEntry> m_dense;                   // entries 0 .. m_dense.size() - 1
    std::unordered_map<int32_t, InputXrefEntry> m_sparse;  // the others set; found before m_dense
    int32_t m_extensions = 0;                              // entries that enlarged m_dense or m_sparse
    int32_t m_size = 1;
};

/// One page of an input document.
struct InputPageRecord {
    int32_t objectNumber = 0;  ///< page object; negated once the page has been imported
    float width = 0;           ///< /MediaBox width in points, set by the import
    float height = 0;          ///< /MediaBox height in points, set by the import
    int16_t rotate = 0;        ///< /Rotate, set by the import
};

/// What identifies the file of an input document, and tells whether it changed since it was
/// read: its device and inode (every name of the file, hard links included, gives the same),
/// its size and its time of last change.
struct InputFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t changed = 0;  ///< status change time in nanoseconds

    /// Whether both stamps name the same file.
    bool sameFile(const InputFileStamp& other) const { return device == other.device && inode == other.inode; }
    /// Whether both stamps name the same file, unchanged.
    bool operator==(const InputFileStamp&) const = default;
};

/// One input document.
struct InputDocRecord {
    int32_t versionLevel = 0;    ///< header minor version minus 3
    int32_t headerOffset = 0;    ///< bytes in front of "%PDF": the file's offsets count from there
    std::filesystem::path file;  ///< the path it was last found by: what is opened
    InputFileStamp stamp;        ///< the file as it was read: the key the document is found by
    bool superseded = false;     ///< the file changed after it was read: a later record stands for it
    int16_t pageCount = 0;
    std::vector<InputPageRecord> pages;  ///< elements 1..pageCount; element 0 exists once a page is found
    InputXrefTable xrefTable;
    std::map<int32_t, ObjectStreamData> objectStreams;  ///< decoded object streams by object number
    std::string title;
    std::string author;
    std::string creator;
    std::string producer;
    std::string subject;
    std::string infoText;  ///< an information dictionary given directly in the trailer
    bool encrypted = false;
    bool pdfaMarked = false;
};

/// The input documents of the current output document.
struct InputDocTable {
    std::vector<InputDocRecord> inputDocs;  ///< elements 1..inputDocCount in use; element 0 never used
    int16_t inputDocCount = 0;
    int16_t inputFileNumber = 0;  ///< not 0 while an input file is open
    int32_t currentInputDoc = 0;  ///< document of the last GetInfo; 0 = none
};

}  // namespace foliomat

#pragma once
// The output file and its object table: every object of the document is framed here, and
// the cross-reference entry of each object records where its first line starts.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BinaryFile.h"

namespace foliomat {

class ObjectWriter {
public:
    /// Opens the output file for sequential output (emptied, or created). With `exclusive`
    /// the file must not exist yet (error 58 otherwise). Raises the mapped run-time error.
    void open(const std::filesystem::path& diskPath, bool exclusive);
    /// Writes into the new, empty file open as `fd`, which stays its lender's: close() leaves
    /// the descriptor open.
    void borrow(int fd) { m_file.borrow(fd); }
    /// Closes the output file (no error when none is open).
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    /// Writes the text and one LF. Raises error 52 when no file is open.
    void WriteLine(std::string_view text);
    /// Starts object `number` (0 takes the next number): records its cross-reference entry,
    /// writes "n 0 obj" and makes it the current object. Returns the number. Raises error 52,
    /// changing nothing, when no file is open.
    int32_t WriteObjStart(int32_t number = 0);
    /// Writes "endobj".
    void WriteObjEnd() { WriteLine("endobj"); }

    /// The 0-based offset at which the next byte is written.
    int64_t offset() const { return m_file.position() - 1; }
    /// The length of the open file.
    int64_t fileLength() { return m_file.length(); }
    /// Overwrites the start of the file with `bytes` and moves back to the end.
    void overwriteStart(std::string_view bytes);

    /// The highest object number written or reserved.
    int32_t lastObject() const { return m_lastObject; }
    /// Reserves every number up to `number`.
    void reserveTo(int32_t number) { if (number > m_lastObject) m_lastObject = number; }
    /// How many objects have been started since the table was emptied.
    int32_t objectsWritten() const { return m_objectsWritten; }
    /// Marks the object just started as one that holds no string and no stream, so that
    /// protection can still be turned on after it.
    void markPlain() { ++m_plainObjects; }
    /// Whether an object that may hold a string or a stream has been started: encrypting the
    /// objects after it, and not it, would mix plain and encrypted strings in one file.
    bool holdsStringsOrStreams() const { return m_objectsWritten > m_plainObjects; }
    /// The number of the object most recently started.
    int32_t currentObject() const { return m_currentObject; }

    /// The 19-character cross-reference entry of object `number` (offset, generation, "n",
    /// CR); a reserved number never written gets a free entry.
    std::string xrefEntry(int32_t number) const;

    /// Empties the object table (Abort).
    void reset();

private:
    platform::BinaryFile m_file;
    int32_t m_lastObject = 0;
    int32_t m_currentObject = 0;
    int32_t m_objectsWritten = 0;
    int32_t m_plainObjects = 0;
    std::vector<int64_t> m_offsets{-1};  // index = object number; -1 = not written
};

}  // namespace foliomat

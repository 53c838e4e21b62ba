/*
 * Frames each object in the output file and keeps a table of object offsets for the
 * cross-reference section. WriteObjStart picks or takes a number, records where the object's "n 0
 * obj" line starts and grows the table, filling new slots with -1. Numbers that are skipped or
 * only reserved therefore stay at -1, and xrefEntry turns them into free entries. overwriteStart
 * patches bytes at the start of the file once later output exists.
 */
#include "pdf/core/ObjectWriter.h"

#include <cstdio>

#include "platform/RuntimeError.h"

namespace foliomat {

void ObjectWriter::open(const std::filesystem::path& diskPath, bool exclusive) {
    m_file.open(diskPath, exclusive ? platform::OpenMode::CreateNew : platform::OpenMode::Output);
}

void ObjectWriter::close() { m_file.close(); }

void ObjectWriter::WriteLine(std::string_view text) {
    m_file.write(text);
    m_file.write("\n");
}

int32_t ObjectWriter::WriteObjStart(int32_t number) {
    // Without a file the numbers stay as they were: nothing refers to an object never written.
    if (!m_file.isOpen()) throw platform::RuntimeError(platform::kBadFileNameOrNumber);
    if (number == 0) number = m_lastObject + 1;
    if (number > m_lastObject) m_lastObject = number;
    if (static_cast<size_t>(m_lastObject) >= m_offsets.size()) m_offsets.resize(static_cast<size_t>(m_lastObject) + 1, -1);
    // The offset is taken before the header line is written, so the entry points at "n 0 obj"
    // itself; an explicit number below m_lastObject leaves the highest number unchanged.
    int64_t where = offset();
    WriteLine(std::to_string(number) + " 0 obj");
    m_offsets[static_cast<size_t>(number)] = where;
    m_currentObject = number;
    ++m_objectsWritten;
    return number;
}

void ObjectWriter::overwriteStart(std::string_view bytes) {
    int64_t end = m_file.position();
    // File positions count from 1 (offset() subtracts one), so position 1 is the file's first
    // byte.
    m_file.seek(1);
    m_file.write(bytes);
    m_file.seek(end);
}

std::string ObjectWriter::xrefEntry(int32_t number) const {
    int64_t where = number > 0 && static_cast<size_t>(number) < m_offsets.size() ? m_offsets[static_cast<size_t>(number)] : -1;
    if (where < 0) return "0000000000 65535 f\r";
    char buf[32];
    // The modulo keeps the offset to ten digits: offset 1234 gives "0000001234 00000 n\r", which
    // is 19 characters.
    std::snprintf(buf, sizeof buf, "%010lld 00000 n\r", static_cast<long long>(where % 10000000000LL));
    return buf;
}

void ObjectWriter::reset() {
    m_offsets.assign(1, -1);
    m_lastObject = 0;
    m_objectsWritten = 0;
    m_plainObjects = 0;
}

}  // namespace foliomat

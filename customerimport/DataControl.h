#pragma once
// The data-bound record set of the customer importer's window: a destination database, the
// query it runs and the record set that query gives, with the operations the window uses
// (test for no rows, add, edit, set fields by name, update) and one transaction around a
// whole import. Texts are code-page text. Failures raise DatabaseError.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/Clock.h"

namespace customerimport {

/// A failure of the database or of reaching it; the description is code-page text for the user.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& description) : std::runtime_error(description) {}
};

/// A value for a column or a query parameter: a text, a date and time, or a whole number.
using FieldValue = std::variant<std::string, platform::LocalDateTime, int16_t, int32_t>;

/// The query of a record set: every column of `table` for the rows that `condition` selects
/// (every row when empty). Each "?" in the condition is bound to the next of `parameters`:
/// values never become SQL text. Table and condition are the program's own constants.
struct RecordSource {
    std::string table;
    std::string condition;
    std::vector<FieldValue> parameters;
};

class DataControl {
public:
    virtual ~DataControl() = default;

    /// Sets the path of the destination database, a path of this machine (its bytes as they
    /// are, not code-page text); an open database other than it is closed.
    virtual void setDatabaseName(const std::string& path) = 0;
    /// The path of the destination database.
    virtual const std::string& databaseName() const = 0;
    /// Sets the query that the next refresh runs.
    virtual void setRecordSource(RecordSource source) = 0;
    /// Opens the database when needed and runs the query; the record set is positioned on
    /// its first row.
    virtual void refresh() = 0;
    /// Whether the record set is past its last row (true when the query found no row).
    virtual bool atEnd() const = 0;
    /// Whether the record set is before its first row (true when the query found no row).
    virtual bool atBeginning() const = 0;
    /// Starts a new record of the query's table; update stores it.
    virtual void addNew() = 0;
    /// Starts editing the current row; update stores the changes.
    virtual void edit() = 0;
    /// Sets a column of the record being added or edited.
    virtual void setField(const std::string& name, FieldValue value) = 0;
    /// Stores the record being added or edited.
    virtual void update() = 0;

    /// Opens the database when needed and begins a transaction.
    virtual void beginTrans() = 0;
    /// Makes the transaction's changes permanent.
    virtual void commitTrans() = 0;
    /// Undoes the transaction's changes; does nothing when none is open. Never raises.
    virtual void rollback() noexcept = 0;
};

}  // namespace customerimport

#pragma once
// Data tables: spreadsheet-like JSON files loaded by path and cached.
//
//   {"sheets": [{"name": "Main", "list": [{"column": value, ...}, ...]}]}
//
// "Data/RoomCameraPos" is read from <resources>/Data/RoomCameraPos.json once;
// later loads return the cached table. A table that is missing or malformed
// is logged once and comes back empty, so code that scans it every screen
// change does not flood the log.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;
class Sheet;

// One cell. Every cell keeps its text form (numbers formatted as in the file)
// so string reads never allocate.
struct TableCell {
    enum class Kind : std::uint8_t { Absent, Null, Bool, Int, Float, String, Other };
    Kind kind = Kind::Absent;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

class Row {
public:
    // True when this row has a value (possibly null) in the column.
    bool Has(std::string_view column) const;
    // Numbers convert between int and float (a float is truncated toward
    // zero); a string holding a number is parsed. A missing column, or a value
    // that is no number, gives 0 and an error line (once per sheet and column).
    int GetInt(std::string_view column) const;
    float GetFloat(std::string_view column) const;
    // The cell's text; empty (with an error line) for a missing column.
    const std::string& GetString(std::string_view column) const;

    const TableCell* Cell(std::string_view column) const;
    std::size_t Index() const { return index_; }

private:
    friend class DataTable;
    const TableCell* CellOrReport(std::string_view column) const;

    const Sheet* sheet_ = nullptr;
    std::size_t index_ = 0;
    std::vector<TableCell> cells_;  // by the sheet's column index
};

class Sheet {
public:
    const std::string& Name() const { return name_; }
    const std::vector<Row>& Rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    std::vector<Row>::const_iterator end() const { return rows_.end(); }
    const Row& operator[](std::size_t index) const { return rows_[index]; }

    // Every column any row uses, in order of first appearance.
    const std::vector<std::string>& Columns() const { return columns_; }
    std::optional<std::size_t> ColumnIndex(std::string_view column) const;

private:
    friend class DataTable;
    friend class Row;
    // Logs a problem with one column once, however often it is read.
    void ReportOnce(std::string_view column, const std::string& problem) const;

    std::string name_;
    std::vector<std::string> columns_;
    std::vector<Row> rows_;
    const std::string* tablePath_ = nullptr;
    Log* log_ = nullptr;
    mutable std::set<std::string, std::less<>> reported_;
};

class DataTable {
public:
    // Parses table text; `path` names the table in log lines. Never fails: a
    // malformed file gives an empty table that is not Loaded().
    static std::unique_ptr<DataTable> FromJson(std::string_view text, std::string path, Log& log);
    static std::unique_ptr<DataTable> Empty(std::string path, Log& log);

    DataTable(const DataTable&) = delete;
    DataTable& operator=(const DataTable&) = delete;

    const std::string& Path() const { return path_; }
    bool Loaded() const { return loaded_; }
    const std::vector<Sheet>& Sheets() const { return sheets_; }
    const Sheet* FindSheet(std::string_view name) const;
    // The first sheet, or an empty one when the table has none.
    const Sheet& FirstSheet() const;

private:
    DataTable(std::string path, Log& log);

    std::string path_;
    Log& log_;
    bool loaded_ = false;
    std::vector<Sheet> sheets_;
    Sheet emptySheet_;
};

class TableCache {
public:
    TableCache(std::string resourcesRoot, Log& log);

    // The table at <resources>/<path>.json, read on first use. A path that
    // leaves the resources folder is refused like a missing file.
    const DataTable& Load(std::string_view path);
    bool IsCached(std::string_view path) const;
    void Clear() { tables_.clear(); }

private:
    std::string root_;
    Log& log_;
    std::map<std::string, std::unique_ptr<DataTable>, std::less<>> tables_;
};

}  // namespace engine

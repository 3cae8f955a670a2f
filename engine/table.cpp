/*
 * Turns JSON text into sheets of rows whose cells are read by column name, and caches one table
 * per path. TableCache::Load checks the path, reads the file and hands its text to
 * DataTable::FromJson, which builds columns, rows and cells in one pass and links rows to their
 * sheets in a second. Bad input does not stop the caller: a table that fails to load is still
 * returned, with no sheets, and a cell that is missing or unusable reads as zero or empty text.
 * Problems go to the log, those met while reading cells at most once per column of a sheet.
 */
#include "engine/table.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data_text.h"
#include "engine/log.h"

namespace engine {

namespace {

// GetString returns a reference, so a missing cell needs a string that outlives the call.
const std::string kEmptyText;

// Drops the fraction toward zero, so -2.9 gives -2. NaN and out-of-range values are handled before
// the cast because converting them to int is undefined behaviour.
int ClampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int ClampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Strips spaces and tabs only; a line break stays and makes the number parsers below reject the
// text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be a number: "12px" stops at 'p' and gives nullopt, as does a value
// beyond double such as "1e999". from_chars also takes "inf" and "nan", so callers must cope with
// non-finite results.
std::optional<double> ParseNumber(std::string_view text) {
    text = Trimmed(text);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Accepts whole numbers that fit 64 bits. "2.5" stops at the dot and gives nullopt, which lets
// GetInt fall back to ParseNumber.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Fills every form a cell can be read in at load time, so the Row getters only pick a field and
// GetString can return a reference to stored text. Text comes from the parsed value, not the
// source spelling: 1.50 becomes "1.5".
TableCell MakeCell(const nlohmann::ordered_json& value) {
    TableCell cell;
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::null:
            cell.kind = TableCell::Kind::Null;
            break;
        case Type::boolean:
            cell.kind = TableCell::Kind::Bool;
            cell.integer = value.get<bool>() ? 1 : 0;
            cell.real = static_cast<double>(cell.integer);
            cell.text = value.get<bool>() ? "true" : "false";
            break;
        case Type::number_integer:
            cell.kind = TableCell::Kind::Int;
            cell.integer = value.get<std::int64_t>();
            cell.real = static_cast<double>(cell.integer);
            cell.text = value.dump();
            break;
        // The JSON parser gives non-negative integers this type, so an ordinary 7 lands here and
        // -7 in the case above.
        case Type::number_unsigned: {
            cell.kind = TableCell::Kind::Int;
            const auto u = value.get<std::uint64_t>();
            // Values above the signed 64-bit maximum are pinned to it, while the real form below
            // is taken from the unclamped number.
            cell.integer = u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                               ? std::numeric_limits<std::int64_t>::max()
                               : static_cast<std::int64_t>(u);
            cell.real = static_cast<double>(u);
            cell.text = value.dump();
            break;
        }
        case Type::number_float:
            cell.kind = TableCell::Kind::Float;
            cell.real = value.get<double>();
            cell.text = value.dump();
            break;
        case Type::string:
            cell.kind = TableCell::Kind::String;
            cell.text = value.get<std::string>();
            break;
        // Arrays and objects keep their JSON text: GetString returns it, and the numeric getters
        // report it as not a number.
        default:
            cell.kind = TableCell::Kind::Other;
            cell.text = value.dump();
            break;
    }
    return cell;
}

}  // namespace

// ---- Row ------------------------------------------------------------------

const TableCell* Row::Cell(std::string_view column) const {
    // Null here means the row has no such cell. An explicit JSON null is a cell, so Has returns
    // true for it and the getters read it without a report.
    auto index = sheet_->ColumnIndex(column);
    if (!index || *index >= cells_.size() || cells_[*index].kind == TableCell::Kind::Absent) return nullptr;
    return &cells_[*index];
}

bool Row::Has(std::string_view column) const { return Cell(column) != nullptr; }

const TableCell* Row::CellOrReport(std::string_view column) const {
    const TableCell* cell = Cell(column);
    if (cell == nullptr) sheet_->ReportOnce(column, "no column '" + std::string(column) + "'");
    return cell;
}

// Numbers are clamped to the int range rather than wrapped: 3000000000 gives 2147483647.
int Row::GetInt(std::string_view column) const {
    const TableCell* cell = CellOrReport(column);
    if (cell == nullptr) return 0;
    switch (cell->kind) {
        case TableCell::Kind::Int:
        case TableCell::Kind::Bool:
            return ClampToInt(cell->integer);
        case TableCell::Kind::Float:
            return ClampToInt(cell->real);
        case TableCell::Kind::Null:
            return 0;
        case TableCell::Kind::String:
            // Integer parsing goes first to keep large values exact. Text such as "2.5" then goes
            // through ParseNumber and gives 2, and an integer too long for 64 bits ends up
            // clamped.
            if (auto integer = ParseInteger(cell->text)) return ClampToInt(*integer);
            if (auto number = ParseNumber(cell->text)) return ClampToInt(*number);
            break;
        default:
            break;
    }
    sheet_->ReportOnce(column, "column '" + std::string(column) + "' holds '" + cell->text + "', not a number");
    return 0;
}

float Row::GetFloat(std::string_view column) const {
    const TableCell* cell = CellOrReport(column);
    if (cell == nullptr) return 0.0f;
    std::optional<double> number;
    switch (cell->kind) {
        case TableCell::Kind::Int:
        case TableCell::Kind::Bool:
        case TableCell::Kind::Float:
            number = cell->real;
            break;
        case TableCell::Kind::Null:
            return 0.0f;
        case TableCell::Kind::String:
            number = ParseNumber(cell->text);
            break;
        default:
            break;
    }
    // Empty for text that does not parse and for arrays or objects.
    if (!number) {
        sheet_->ReportOnce(column, "column '" + std::string(column) + "' holds '" + cell->text + "', not a number");
        return 0.0f;
    }
    // A number no float holds would become infinity (or worse) in a position or angle.
    if (!(std::abs(*number) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        sheet_->ReportOnce(column, "column '" + std::string(column) + "' holds '" + cell->text + "', out of range");
        return 0.0f;
    }
    return static_cast<float>(*number);
}

// The reference points into the cell, so it is valid only as long as the table is.
const std::string& Row::GetString(std::string_view column) const {
    const TableCell* cell = CellOrReport(column);
    return cell == nullptr ? kEmptyText : cell->text;
}

// ---- Sheet ----------------------------------------------------------------

std::optional<std::size_t> Sheet::ColumnIndex(std::string_view column) const {
    // A linear search over the column names, run for each cell read and for each value while
    // loading.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column) return i;
    }
    return std::nullopt;
}

// The key is the column alone, so the first problem in a column silences later ones in that sheet,
// even of another kind or in another row.
void Sheet::ReportOnce(std::string_view column, const std::string& problem) const {
    if (reported_.find(column) != reported_.end()) return;
    reported_.emplace(column);
    if (log_ != nullptr) {
        log_->Error("table " + (tablePath_ ? *tablePath_ : std::string()) + ", sheet '" + name_ + "': " + problem);
    }
}

// ---- DataTable ------------------------------------------------------------

DataTable::DataTable(std::string path, Log& log) : path_(std::move(path)), log_(log) {
    // Sheets keep pointers to this object's path and to the log, so the table must stay at one
    // address, which the unique_ptr factories provide, and the log must outlive it.
    emptySheet_.tablePath_ = &path_;
    emptySheet_.log_ = &log_;
}

std::unique_ptr<DataTable> DataTable::Empty(std::string path, Log& log) {
    return std::unique_ptr<DataTable>(new DataTable(std::move(path), log));
}

// Never returns null. The early returns leave loaded_ unset and the table without sheets; loaded_
// becomes true only at the end, even when some entries were skipped.
std::unique_ptr<DataTable> DataTable::FromJson(std::string_view text, std::string path, Log& log) {
    auto table = Empty(std::move(path), log);
    std::string error;
    const auto parsed = ParseDataText<nlohmann::ordered_json>(text, error);
    if (!parsed) {
        log.Error("table " + table->path_ + ": " + error);
        return table;
    }
    const nlohmann::ordered_json& json = *parsed;
    const auto sheets = json.is_object() ? json.find("sheets") : json.end();
    if (!json.is_object() || sheets == json.end() || !sheets->is_array()) {
        log.Error("table " + table->path_ + ": no \"sheets\" list");
        return table;
    }

    std::size_t skippedRows = 0;
    // Rows point at their sheet, so the sheets must not move once filled.
    table->sheets_.reserve(sheets->size());
    for (const auto& sheetJson : *sheets) {
        if (!sheetJson.is_object()) {
            ++skippedRows;
            continue;
        }
        Sheet& sheet = table->sheets_.emplace_back();
        sheet.tablePath_ = &table->path_;
        sheet.log_ = &log;
        if (auto name = sheetJson.find("name"); name != sheetJson.end() && name->is_string()) {
            sheet.name_ = name->get<std::string>();
        }
        auto list = sheetJson.find("list");
        // A sheet without a list stays in the table with its name and no rows.
        if (list == sheetJson.end() || !list->is_array()) continue;
        sheet.rows_.reserve(list->size());
        for (const auto& rowJson : *list) {
            if (!rowJson.is_object()) {
                ++skippedRows;
                continue;
            }
            Row& row = sheet.rows_.emplace_back();
            row.index_ = sheet.rows_.size() - 1;
            // Columns are numbered in order of first appearance across the sheet. With rows {id,
            // hp} and {id, mp}, the columns are id, hp, mp; the second row fills cells 0 and 2 and
            // leaves a default cell at 1.
            for (const auto& [column, value] : rowJson.items()) {
                std::size_t index;
                if (auto existing = sheet.ColumnIndex(column)) {
                    index = *existing;
                } else {
                    index = sheet.columns_.size();
                    sheet.columns_.push_back(column);
                }
                if (row.cells_.size() <= index) row.cells_.resize(index + 1);
                row.cells_[index] = MakeCell(value);
            }
        }
    }
    // Runs after all columns are known, because a later row can add some: in the example above the
    // first row grows from two cells to three. Row getters need sheet_, so no row may be read
    // before this pass.
    for (Sheet& sheet : table->sheets_) {
        for (Row& row : sheet.rows_) {
            row.sheet_ = &sheet;
            row.cells_.resize(sheet.columns_.size());
        }
    }
    if (skippedRows > 0) {
        log.Error("table " + table->path_ + ": skipped " + std::to_string(skippedRows) +
                  " entries that are not objects");
    }
    table->loaded_ = true;
    return table;
}

// When two sheets share a name, the first in file order wins.
const Sheet* DataTable::FindSheet(std::string_view name) const {
    for (const Sheet& sheet : sheets_) {
        if (sheet.Name() == name) return &sheet;
    }
    return nullptr;
}

const Sheet& DataTable::FirstSheet() const { return sheets_.empty() ? emptySheet_ : sheets_.front(); }

// ---- TableCache -----------------------------------------------------------

namespace {

// Accepts relative paths with forward slashes whose every part is a real name, so "ui/items"
// passes while "/items", "ui//items" and "../items" do not.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The <= gives a trailing slash one more turn: for "ui/", start reaches 3, the part is empty
    // and the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

TableCache::TableCache(std::string resourcesRoot, Log& log) : root_(std::move(resourcesRoot)), log_(log) {}

bool TableCache::IsCached(std::string_view path) const { return tables_.find(path) != tables_.end(); }

// Failed loads are cached as well, so a bad path is logged and tried once, not on every call. The
// key is the path as given: "items" and "items.json" read the same file but become two tables.
const DataTable& TableCache::Load(std::string_view path) {
    if (auto it = tables_.find(path); it != tables_.end()) return *it->second;

    std::unique_ptr<DataTable> table;
    if (!IsSafeResourcePath(path)) {
        log_.Error("table " + std::string(path) + ": refused, not a path inside the resources folder");
        table = DataTable::Empty(std::string(path), log_);
    } else {
        std::string file = (std::filesystem::path(root_) / std::string(path)).string();
        // The length test keeps size() - 5 from wrapping around on short names.
        if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            log_.Error("table " + std::string(path) + ": cannot read " + file);
            table = DataTable::Empty(std::string(path), log_);
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            table = DataTable::FromJson(text.str(), std::string(path), log_);
        }
    }
    // The table lives on the heap behind its unique_ptr, so the returned reference stays valid
    // when later loads add entries.
    return *tables_.emplace(std::string(path), std::move(table)).first->second;
}

}  // namespace engine

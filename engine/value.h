#pragma once
// The one optional argument a message carries: nothing, an int, a bool, a float,
// a string, or a record type that the game declares (held type-erased).
#include <any>
#include <string>
#include <typeinfo>
#include <variant>

namespace engine {

class Value {
public:
    enum class Kind { None, Int, Bool, Float, String, Record };

    Value() = default;
    Value(int v) : data_(v) {}
    Value(bool v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(static_cast<float>(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}

    template <class R>
    static Value Record(R record) {
        Value v;
        v.data_ = std::any(std::move(record));
        return v;
    }

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool IsNone() const { return kind() == Kind::None; }

    // Numeric kinds convert into each other, so a handler taking a bool accepts 0/1.
    bool ToInt(int& out) const;
    bool ToBool(bool& out) const;
    bool ToFloat(float& out) const;
    bool ToString(std::string& out) const;
    template <class R>
    const R* AsRecord() const {
        if (kind() != Kind::Record) return nullptr;
        return std::any_cast<R>(&std::get<std::any>(data_));
    }

    // For log lines: "none", "int 3", "record ZoomItemInfo" and so on.
    std::string Describe() const;

private:
    std::variant<std::monostate, int, bool, float, std::string, std::any> data_;
};

}  // namespace engine

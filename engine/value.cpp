/*
 * Reads the variant inside a Value back as a plain type or as log text. Each conversion switches
 * on kind(), which is the variant's index, and returns false without touching the output when the
 * kind does not fit, so a caller's default survives a failed conversion.
 */
#include "engine/value.h"

namespace engine {

bool Value::ToInt(int& out) const {
    switch (kind()) {
        case Kind::Int: out = std::get<int>(data_); return true;
        case Kind::Bool: out = std::get<bool>(data_) ? 1 : 0; return true;
        case Kind::Float: {
            // A number no int can hold is refused rather than cast.
            const float f = std::get<float>(data_);
            // The lower limit is the next float below INT_MIN, so -2147483648 itself passes;
            // 2147483648 is one past INT_MAX. NaN fails the comparison and is refused. What passes
            // is cut toward zero: 2.9 gives 2.
            if (!(f > -2147483904.0f && f < 2147483648.0f)) return false;
            out = static_cast<int>(f);
            return true;
        }
        default: return false;
    }
}

bool Value::ToBool(bool& out) const {
    switch (kind()) {
        case Kind::Int: out = std::get<int>(data_) != 0; return true;
        case Kind::Bool: out = std::get<bool>(data_); return true;
        case Kind::Float: out = std::get<float>(data_) != 0.0f; return true;
        default: return false;
    }
}

bool Value::ToFloat(float& out) const {
    switch (kind()) {
        case Kind::Int: out = static_cast<float>(std::get<int>(data_)); return true;
        case Kind::Bool: out = std::get<bool>(data_) ? 1.0f : 0.0f; return true;
        case Kind::Float: out = std::get<float>(data_); return true;
        default: return false;
    }
}

bool Value::ToString(std::string& out) const {
    if (kind() != Kind::String) return false;
    out = std::get<std::string>(data_);
    return true;
}

std::string Value::Describe() const {
    switch (kind()) {
        case Kind::None: return "none";
        case Kind::Int: return "int " + std::to_string(std::get<int>(data_));
        case Kind::Bool: return std::get<bool>(data_) ? "bool true" : "bool false";
        // std::to_string prints six decimals, so 1.5 reads "float 1.500000".
        case Kind::Float: return "float " + std::to_string(std::get<float>(data_));
        case Kind::String: return "string \"" + std::get<std::string>(data_) + "\"";
        case Kind::Record: return std::string("record ") + std::get<std::any>(data_).type().name();
    }
    return "none";
}

}  // namespace engine

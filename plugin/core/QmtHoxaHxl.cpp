#include "core/QmtHoxaHxl.h"

HString QmtHoxaHxl::Escape(const char* text)
{
    std::string escaped;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        switch (*c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += *c;
            break;
        }
    }
    return HString(escaped.c_str());
}

HString QmtHoxaHxl::Quote(const char* text)
{
    HString quoted("\"");
    quoted += Escape(text);
    quoted += "\"";
    return quoted;
}

HString QmtHoxaHxl::QuoteMessage(const char* text)
{
    std::string message;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (c[0] == '\\' && c[1] == 'n') {
            message += '\n';
            ++c;
        } else {
            message += *c;
        }
    }
    return Quote(message.c_str());
}

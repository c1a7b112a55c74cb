// What the log may say of web addresses and answers, shared by every transport behind WebRequests.
#include "engine/platform/WebRequests.h"

namespace gh {

std::string LoggableAddress(const std::string& url)
{
    std::string out = url;
    size_t scheme = out.find("://");
    size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    size_t pathAt = out.find_first_of("/?#", authority);
    size_t at = out.rfind('@', pathAt == std::string::npos ? std::string::npos : pathAt);
    if (at != std::string::npos && at >= authority) out.erase(authority, at + 1 - authority);

    size_t query = out.find_first_of("?#", authority);
    if (query == std::string::npos) return out;
    std::string masked = out.substr(0, query);
    // Each "name=value" keeps its name; a bare value is masked whole.
    size_t i = query;
    while (i < out.size()) {
        masked += out[i]; // '?', '&', ';' or '#'
        size_t end = out.find_first_of("&;#", i + 1);
        if (end == std::string::npos) end = out.size();
        std::string part = out.substr(i + 1, end - i - 1);
        size_t eq = part.find('=');
        if (eq != std::string::npos) masked += part.substr(0, eq + 1) + "***";
        else if (!part.empty()) masked += "***";
        i = end;
    }
    return masked;
}

std::string DescribeBody(const WebResponse& response)
{
    if (response.text.empty()) return "no body";
    return std::to_string(response.text.size()) + " bytes of " + (response.contentType.empty() ? "unknown type" : response.contentType);
}

} // namespace gh

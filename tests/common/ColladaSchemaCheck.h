#pragma once

// Checks a Collada file against the COLLADA 1.4.1 schema of the system
// (package opencollada-tools) with xmllint. The schema's import of the XML
// namespace schema is pointed at a small local copy in the scratch folder,
// so that the check needs no network.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qmttest {

// True when the file is valid; the messages of a failed check (or what is
// missing to run it) in messages.
inline bool ColladaSchemaValid(const std::string& path, const std::string& folder, std::string& messages)
{
    {
        std::ofstream xml(folder + "/xml.xsd", std::ios::binary);
        xml << "<xs:schema targetNamespace=\"http://www.w3.org/XML/1998/namespace\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
               "<xs:attribute name=\"base\" type=\"xs:anyURI\"/>"
               "<xs:attribute name=\"lang\" type=\"xs:language\"/>"
               "<xs:attribute name=\"space\" type=\"xs:NCName\"/></xs:schema>";
    }
    const std::string schema = folder + "/collada.xsd";
    const std::string copy = "sed 's#http://www.w3.org/2001/03/xml.xsd#xml.xsd#' "
                             "/usr/lib/opencollada/collada_schema_1_4_1.xsd > '" +
                             schema + "' 2>/dev/null";
    if (std::system(copy.c_str()) != 0) {
        messages = "the schema file is missing: install opencollada-tools";
        return false;
    }
    const std::string report = folder + "/lint.txt";
    const std::string check =
        "xmllint --nonet --noout --schema '" + schema + "' '" + path + "' > '" + report + "' 2>&1";
    const bool valid = std::system(check.c_str()) == 0;
    std::ifstream in(report, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    messages = text.str();
    return valid;
}

} // namespace qmttest

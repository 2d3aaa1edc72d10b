// The text format of an engine library file on the command line.
#include "cli/LibraryText.h"

#include "library/EngineTextFile.h"

CLI::Option* AddFormatOption(CLI::App& command, std::string& format) {
    return command
        .add_option("-f,--format", format,
                    "csv (RFC 4180, UTF-8) or json; default: json for a FILE ending in .json, else csv.")
        ->check(CLI::IsMember({"csv", "json"}))
        ->type_name("FORMAT");
}

TTextFormat TextFormat(const std::string& format, const std::string& fileName) {
    if (!format.empty())
        return format == "json" ? TTextFormat::Json : TTextFormat::Csv;
    return TextFormatOfFile(fileName);
}

// steamcard-cli(1) from the parser itself, so the page and --help never disagree.
#include "cli/ManPage.h"

#include <sstream>
#include <vector>

#include "cli/Commands.h"
#include "steamcard/Version.h"

namespace {

constexpr const char* kFiles = R"(.TP
.B eng_cyl.dat
The engine library in DIR, 200-byte records; read, never created or rewritten.
.TP
.B BINPSTM.BIN
The steam table: looked for in DIR, then beside the program, then in
.I ../share/steamcard
from the program's folder (an installation under any prefix).
.TP
.BR Results.txt ", " detail.txt
Written afresh into DIR by
.BR "run \-\-results" .
)";

constexpr const char* kExamples = R"(.nf
steamcard\-cli list \-d ~/steamcard
steamcard\-cli run \-d ~/steamcard \-e "LMS Black Five 4\-6\-0" \-s 45 \-c 25 \-t 150
steamcard\-cli run \-e "LMS Black Five 4\-6\-0" \-\-speed=45 \-\-cutoff=25 \-\-tcover=150 \-\-json
steamcard\-cli run \-e "LMS Black Five 4\-6\-0" \-s 45 \-c 25 \-t 150 \-\-card card.png
steamcard\-cli events \-e "LMS Black Five 4\-6\-0" \-c 25 \-\-json
.fi
)";

}  // namespace

std::string RoffLiteral(const std::string& text) {
    std::string roff;
    bool lineStart = true;
    for (const char ch : text) {
        if (lineStart && (ch == '.' || ch == '\''))
            roff += "\\&";
        if (ch == '\\')
            roff += "\\e";
        else if (ch == '-')
            roff += "\\-";
        else
            roff += ch;
        lineStart = ch == '\n';
    }
    return roff;
}

std::string CliManPage() {
    std::ostringstream sink;
    TCliContext context{sink, sink, {}};
    CLI::App app;
    const std::vector<TCommand> commands = SetUpCli(app, context);

    std::ostringstream page;
    page << ".TH STEAMCARD\\-CLI 1 \"\" \"steamcard " << kSteamcardVersion << "\" \"User Commands\"\n"
         << ".SH NAME\nsteamcard\\-cli \\- indicated performance of steam\\-engine cylinders from the "
            "command line\n"
         << ".SH SYNOPSIS\n";
    for (const TCommand& command : commands)
        page << ".B steamcard\\-cli " << RoffLiteral(command.App->get_name()) << "\n.RI [ OPTIONS ]\n.br\n";
    page << ".B steamcard\\-cli\n.RB [ \\-\\-help | \\-\\-version ]\n"
         << ".SH DESCRIPTION\n.nf\n"
         << RoffLiteral(app.help()) << ".fi\n"
         << ".SH COMMANDS\n";
    for (const TCommand& command : commands) {
        // The footer every command repeats is in the description already.
        std::string help = command.App->help("steamcard-cli");
        const std::string footer = app.get_footer();
        if (const std::size_t at = help.find(footer); !footer.empty() && at != std::string::npos)
            help.erase(at, footer.size());
        page << ".SS " << RoffLiteral(command.App->get_name()) << "\n.nf\n" << RoffLiteral(help) << ".fi\n";
    }
    page << ".SH EXIT STATUS\n.TP\n.B 0\nResults printed.\n.TP\n.B 1\n"
         << "The calculation was abandoned or a file could not be read or written.\n.TP\n.B 2\nBad "
            "arguments.\n"
         << ".SH FILES\n"
         << kFiles << ".SH EXAMPLES\n"
         << kExamples;
    return page.str();
}

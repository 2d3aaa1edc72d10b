// steamcard-cli(1) from the parser itself, so the page and --help never disagree.
#include "cli/ManPage.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "steamcard/Version.h"

namespace {

constexpr const char* kFiles = R"(.TP
.B eng_cyl.dat
The engine library in DIR, 200\-byte records.
.BR import ,
.B derive
and
.B "optimise \-\-save"
write it: created by import when missing, else rewritten once through a temporary file
that replaces it only when complete; a read\-only library is refused.
A library whose length is no whole number of records is told on standard error, and
before it is first rewritten it is kept whole beside itself as
.I eng_cyl.dat.damaged
(or
.IR .damaged.1 ", ...),"
never replacing an earlier copy.
Every other command only reads it.
.TP
.B BINPSTM.BIN
The steam table: looked for in DIR, then beside the program, then in
.I ../share/steamcard
from the program's folder (an installation under any prefix).
When it is in none of them, the message is followed by a line naming the folders
looked in.
.TP
.BR Results.txt ", " detail.txt
Written afresh into DIR by
.BR "run \-\-results" .
)";

constexpr const char* kExamples = R"(.nf
steamcard\-cli list \-d ~/Documents/steamcard
steamcard\-cli run \-d ~/Documents/steamcard \e
    \-e "LMS Black Five 4\-6\-0" \-s 45 \-c 25 \-t 150
steamcard\-cli run \-e "LMS Black Five 4\-6\-0" \e
    \-\-speed=45 \-\-cutoff=25 \-\-tcover=150 \-\-json
steamcard\-cli run \-e "LMS Black Five 4\-6\-0" \-s 45 \-c 25 \-t 150 \e
    \-\-card card.png
steamcard\-cli events \-e "LMS Black Five 4\-6\-0" \-c 25 \-\-json
steamcard\-cli compare \-e "LMS Black Five 4\-6\-0" \-e "GWR Castle 4\-6\-0" \e
    \-\-speeds 10:80:10 \-\-cutoffs 15,25,40 \-t 180 \e
    \-\-csv \- \-\-plot compare.png
steamcard\-cli derive \-e "LMS Black Five 4\-6\-0" \e
    \-\-set lap_in=1.75,lead_in=0.3125 \-n "Black Five long lap"
steamcard\-cli envelope \-e "LMS Black Five 4\-6\-0" \-\-steam 20000 \e
    \-\-speeds 10:90:10 \-t 180 \-\-plot envelope.png
steamcard\-cli study \-e "LMS Black Five 4\-6\-0" \e
    \-\-vary lap_in=1.25:1.75:0.125 \-\-speeds 20:80:20 \e
    \-\-cutoffs 15,25,40 \-t 180 \e
    \-\-csv \- \-\-plot lap.svg
steamcard\-cli optimise \-e "LMS Black Five 4\-6\-0" \e
    \-\-bounds lap_in=1.0:2.0 \-\-bounds lead_in=0:0.35 \e
    \-\-duty 30:35:1,50:25:2,70:18:1 \-\-objective steam\-rate \-t 180
.fi
)";

// Where a line of --help starts its description: after the first run of two or more
// spaces that follows text ("  -s,--speed FLOAT   Speed ..."), else at its indentation.
std::size_t HangingIndent(const std::string& line) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos)
        return 0;
    if (const std::size_t gap = line.find("  ", text); gap != std::string::npos) {
        if (const std::size_t description = line.find_first_not_of(' ', gap);
            description != std::string::npos)
            return description;
    }
    return text;
}

}  // namespace

std::string WrapHelp(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    std::string wrapped;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        const std::size_t lead = line.find_first_not_of(' ');
        const std::string indent(HangingIndent(line), ' ');
        for (bool broken = false;; broken = false) {
            while (line.size() > width) {
                // Break at the last space that leaves at most `width` columns; a word longer
                // than the room after the indentation is left whole on its line.
                std::size_t cut = line.rfind(' ', width);
                if (cut == std::string::npos || cut <= indent.size())
                    cut = line.find(' ', width);
                if (cut == std::string::npos)
                    break;
                const std::size_t headEnd = line.find_last_not_of(' ', cut) + 1;
                const std::size_t rest = line.find_first_not_of(' ', cut);
                if (headEnd <= indent.size() || rest == std::string::npos)
                    break;
                wrapped += line.substr(0, headEnd) + "\n";
                line = indent + line.substr(rest);
                broken = true;
            }
            // A sentence broken by hand for wider lines runs on into its next line, so that
            // no stub of a line is left between two full ones.
            if (!broken || lead != indent.size() || i + 1 >= lines.size() ||
                std::string_view(".:!?").find(line.back()) != std::string_view::npos)
                break;
            const std::string& next = lines[i + 1];
            if (next.find_first_not_of(' ') != lead || HangingIndent(next) != lead)
                break;
            line += " " + next.substr(lead);
            ++i;
        }
        wrapped += line;
        if (i + 1 < lines.size())
            wrapped += '\n';
    }
    return wrapped;
}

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
    TCliContext context{sink, sink, {}, {}};
    CLI::App app;
    const std::vector<TCommand> commands = SetUpCli(app, context);

    std::ostringstream page;
    page << ".TH STEAMCARD\\-CLI 1 \"" << kSteamcardReleaseDate << "\" \"steamcard " << kSteamcardVersion
         << "\" \"User Commands\"\n"
         << ".SH NAME\nsteamcard\\-cli \\- indicated performance of steam\\-engine cylinders from the "
            "command line\n"
         << ".SH SYNOPSIS\n";
    for (const TCommand& command : commands)
        page << ".B steamcard\\-cli " << RoffLiteral(command.App->get_name()) << "\n.RI [ OPTIONS ]\n.br\n";
    page << ".B steamcard\\-cli\n.RB [ \\-\\-help | \\-\\-version ]\n"
         << ".SH DESCRIPTION\n.nf\n"
         << RoffLiteral(WrapHelp(app.help())) << ".fi\n"
         << ".SH COMMANDS\n";
    for (const TCommand& command : commands) {
        // The footer every command repeats is in the description already.
        std::string help = command.App->help("steamcard-cli");
        const std::string footer = app.get_footer();
        if (const std::size_t at = help.find(footer); !footer.empty() && at != std::string::npos)
            help.erase(at, footer.size());
        page << ".SS " << RoffLiteral(command.App->get_name()) << "\n.nf\n"
             << RoffLiteral(WrapHelp(help)) << ".fi\n";
    }
    page << ".SH EXIT STATUS\n.TP\n.B 0\nResults printed.\n.TP\n.B 1\n"
         << "The calculation was abandoned or a file could not be read or written.\n.TP\n.B 2\nBad "
            "arguments.\n"
         << ".SH FILES\n"
         << kFiles << ".SH EXAMPLES\n"
         << kExamples << ".SH SEE ALSO\n.BR steamcard (1)\n";
    return page.str();
}

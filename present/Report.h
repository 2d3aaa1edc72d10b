// The engine report: what goes on each page of the data sheet an engineer hands on, as
// plain texts and calculated points in the units chosen. The command line and the windows
// gather the same inputs; the charts module lays the pages out and writes them as PDF.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Units.h"
#include "library/Record.h"
#include "sweep/Envelope.h"
#include "sweep/Sweep.h"

enum class TPaper { A4, Letter };

// "a4" or "letter"; ConversionError for any other text.
TPaper PaperFromText(const std::string& text);

// Lines of a table on a page of its own (the faults, the boiler-limited curve's table, the
// valve events): chosen so that a page holds them on either paper at the report's type
// size, a fault's message wrapped on two lines among them.
inline constexpr std::size_t kReportLinesPerPage = 30;

// A figure as the report prints it: caption, value at its printed precision, unit.
struct TReportLine {
    std::string Caption;
    std::string Value;
    std::string Unit;
};

// A table: headings and rows of cells, every text in UTF-8.
struct TReportTable {
    std::vector<std::string> Headings;
    std::vector<std::vector<std::string>> Rows;
};

// What the report is made from: the engine, the points calculated with their cards and
// plots (TSweepOptions::KeepCards and KeepPlots), the map and the curve when asked for,
// and who made it.
struct TReportInput {
    INDATA Engine{};
    std::string Title;  // UTF-8; may be empty
    TUnitSystem Units = TUnitSystem::Imperial;
    TPaper Paper = TPaper::A4;
    double TcoverC = 0;
    double Cb = 0.9;
    std::vector<TPointResult> Points;  // as calculated: speeds in the record's units
    std::vector<std::string> InputWarnings;
    std::optional<TSweepPlan> MapPlan;
    std::vector<TPointResult> Map;
    std::optional<TEnvelopePlan> EnvelopePlan;
    std::vector<TEnvelopeRow> Envelope;
    std::string Program;     // "steamcard-cli"
    std::string Version;     // "1.2.0"
    std::string Date;        // "2026-12-18"
    std::string SteamTable;  // what the steam table is and where it came from
    TGearRecord Gear;        // the engine's valve gear: its valve events are the gear's
};

// One operating point's page.
struct TReportPoint {
    std::string Heading;  // "Operating point: 30 mph, 25 %"
    std::string Place;    // "30 mph, 25 %"
    bool Ok = false;
    std::string Fault;                    // why the point faulted, when it did
    std::vector<TReportLine> Conditions;  // speed, cut-off, cover temperature, blast coefficient
    std::vector<TReportLine> Figures;   // the figures `run` prints, in its order
    std::vector<TReportLine> Further;   // every other published figure of the point
    std::vector<std::string> Warnings;  // the point's warnings and the calculation's notes
    std::shared_ptr<const TPointCard> Card;
    std::shared_ptr<const TPointPlots> Plots;
};

// An entry of the table of contents on page 1.
struct TContentsEntry {
    std::string Text;
    std::size_t Page = 0;  // from 1
};

// Page 1 holds the valve events of at most this many cut-offs, and the contents name at
// most this many points one by one, so that its parts stay on it on either paper; the
// valve events of more cut-offs take pages of their own after it.
inline constexpr std::size_t kValveEventsOnPageOne = 5;
inline constexpr std::size_t kPointsListed = 8;

// The kinds of page, in the order they come.
enum class TReportPageKind { Engine, ValveEvents, Point, Map, EnvelopeTable, Faults };

struct TReportPage {
    TReportPageKind Kind = TReportPageKind::Engine;
    std::string Heading;
    std::size_t Item = 0;  // a point page's index in Points; a table page's part, from 0
};

struct TReport {
    std::string EngineName;  // UTF-8
    std::string Title;       // as given, else "Engine report"
    std::string Header;      // "<engine> - <title>", at the top of every page
    TUnitSystem Units = TUnitSystem::Imperial;
    TPaper Paper = TPaper::A4;

    std::vector<TReportLine> Provenance;  // program, version, date, steam table, record hash
    std::vector<TReportLine> Fields;      // every field of the record, then the shortest cut-off
    std::vector<std::string> InputWarnings;
    TReportTable ValveEvents;  // one row per cut-off asked for
    std::vector<TReportPoint> Points;

    bool HasMap = false;
    TSweepPlan MapPlan;
    std::vector<TPointResult> Map;
    bool HasEnvelope = false;
    TEnvelopePlan EnvelopePlan;
    std::vector<TEnvelopeRow> Envelope;
    TReportTable EnvelopeTable;
    std::vector<std::string> Faults;  // of the map and the curve, one line each

    std::vector<TReportPage> Pages;
    std::vector<TContentsEntry> Contents;

    // The rows of a table page, kReportLinesPerPage of them from its part.
    // Whether the valve events are on page 1 rather than on pages of their own.
    bool ValveEventsOnPageOne() const { return ValveEvents.Rows.size() <= kValveEventsOnPageOne; }
    std::vector<std::vector<std::string>> ValveEventRows(std::size_t part) const;
    std::vector<std::vector<std::string>> EnvelopeRows(std::size_t part) const;
    std::vector<std::string> FaultLines(std::size_t part) const;
};

// The first 12 hexadecimal digits of the SHA-256 of `bytes`.
std::string ShortHash(std::string_view bytes);
// ShortHash of the 200-byte record: two reports of different engines, or of one engine
// changed, tell apart by it.
std::string RecordHash(const INDATA& engine);

// The report of `input`, every text in UTF-8 and in input.Units; the record is read only.
TReport MakeReport(const TReportInput& input);

// The date of a report made now, YYYY-MM-DD in UTC: of SOURCE_DATE_EPOCH when it is set, so
// that the same inputs give the same file, else of today.
std::string ReportDate();

// "Page 3 of 7".
std::string PageFooter(std::size_t page, std::size_t pages);

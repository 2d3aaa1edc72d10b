/*
 * Formats where a point lies and what it reported. PointNotices flattens the points into notices
 * tagged with each point's index, giving a fault before that point's warnings. NoticeLine puts a
 * place in front of the text, adding "warning:" only for warnings.
 */
#include "present/Notices.h"

#include "display/NumberFormat.h"
#include "present/ShownPoint.h"

std::string SpeedText(const INDATA& engine, double speed, TUnitSystem units) {
    return FormatDisplay(ShownSpeed(speed, engine, units)) + " " + SpeedUnit(engine, units);
}

std::string PlaceText(const INDATA& engine, double speed, double cutoffPercent, TUnitSystem units) {
    return SpeedText(engine, speed, units) + ", " + FormatDisplay(cutoffPercent) + " %";
}

std::vector<TPointNotice> PointNotices(std::span<const TPointResult> points) {
    std::vector<TPointNotice> notices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].Status == TPointStatus::Fault)
            notices.push_back({i, false, points[i].Message});
        for (const std::string& warning : points[i].Warnings) notices.push_back({i, true, warning});
    }
    return notices;
}

std::string NoticeLine(std::string_view where, const TPointNotice& notice) {
    return std::string(where) + (notice.Warning ? ": warning: " : ": ") + notice.Text;
}

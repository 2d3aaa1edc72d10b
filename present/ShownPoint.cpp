/*
 * Converts a calculated point from the record's units into the chosen system. Speed goes through
 * SpeedQuantity, and each figure is converted by its field's quantity. ShowPoint does this once
 * for every figure index.
 */
#include "present/ShownPoint.h"

std::string SpeedUnit(const INDATA& engine, TUnitSystem units) {
    return engine.Loco != 0 ? std::string(UnitText("mph", TQuantity::LocoSpeed, units)) : "rpm";
}

TQuantity SpeedQuantity(const INDATA& engine) {
    return engine.Loco != 0 ? TQuantity::LocoSpeed : TQuantity::None;
}

double ShownSpeed(double speed, const INDATA& engine, TUnitSystem units) {
    return ShownValue(speed, SpeedQuantity(engine), units);
}
double PointFigure(const TPointResult& point, TFigure figure, TUnitSystem units) {
    return FromImperial(PointValue(point, figure), ResultField(figure).Quantity, units);
}

double PointFigure(const TPointResult& point, std::string_view key, TUnitSystem units) {
    const TResultField* field = FindResultField(key);
    const double value = PointValue(point, key);
    // A key with no result field returns its raw value, unconverted.
    return field != nullptr ? FromImperial(value, field->Quantity, units) : value;
}

TShownPoint ShowPoint(const INDATA& engine, const TPointResult& point, TUnitSystem units) {
    TShownPoint shown;
    shown.Speed = ShownSpeed(point.Speed, engine, units);
    shown.SpeedUnit = SpeedUnit(engine, units);
    for (std::size_t i = 0; i < kFigureCount; ++i)
        shown.Figures[i] = PointFigure(point, static_cast<TFigure>(i), units);
    return shown;
}

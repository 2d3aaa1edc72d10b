// The 200-byte engine record, byte for byte the record of "eng_cyl.dat".
// Lengths in inches, pressures in psig, temperatures in degrees Celsius.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the engine file is little-endian");

#pragma pack(push, 4)
struct INDATA {
    char Name[30];      // at most 29 characters of an 8-bit code page, NUL-terminated
    char Gap[2];        // never set by the program
    std::int32_t Loco;  // 1 = locomotive, 0 = stationary; any non-zero is a locomotive
    double Lap;         // steam lap, in
    double lead;        // lead, in
    double Lex;         // exhaust lap, in
    double pw;          // port width, in
    double perim;       // effective perimeter of the ports, in
    double Cd;          // port discharge coefficient
    double xicv;        // clearance volume / swept volume
    double n;           // expansion index
    double m;           // compression index, stored as entered + 0.0001
    double c_s;         // connecting-rod length / stroke
    double po;          // steam chest pressure, psig
    double suptemp;     // steam temperature, deg C
    double Dp;          // piston diameter, in
    double stroke;      // stroke, in
    std::int32_t Nc;    // number of cylinders
    double Db;          // blast orifice diameter, in (locomotives)
    double wdia;        // driving wheel diameter, in (locomotives)
    double pex;         // exhaust pressure, psig (stationary engines)
    char Reserved[24];  // never set by the program
};
#pragma pack(pop)

static_assert(sizeof(INDATA) == 200);
static_assert(offsetof(INDATA, Name) == 0);
static_assert(offsetof(INDATA, Gap) == 30);
static_assert(offsetof(INDATA, Loco) == 32);
static_assert(offsetof(INDATA, Lap) == 36);
static_assert(offsetof(INDATA, lead) == 44);
static_assert(offsetof(INDATA, Lex) == 52);
static_assert(offsetof(INDATA, pw) == 60);
static_assert(offsetof(INDATA, perim) == 68);
static_assert(offsetof(INDATA, Cd) == 76);
static_assert(offsetof(INDATA, xicv) == 84);
static_assert(offsetof(INDATA, n) == 92);
static_assert(offsetof(INDATA, m) == 100);
static_assert(offsetof(INDATA, c_s) == 108);
static_assert(offsetof(INDATA, po) == 116);
static_assert(offsetof(INDATA, suptemp) == 124);
static_assert(offsetof(INDATA, Dp) == 132);
static_assert(offsetof(INDATA, stroke) == 140);
static_assert(offsetof(INDATA, Nc) == 148);
static_assert(offsetof(INDATA, Db) == 152);
static_assert(offsetof(INDATA, wdia) == 160);
static_assert(offsetof(INDATA, pex) == 168);
static_assert(offsetof(INDATA, Reserved) == 176);

// Longest name a record holds; the NUL follows at byte 29 at the latest.
inline constexpr std::size_t kMaxNameLength = 29;

// The record's name up to its NUL; a record without a NUL in bytes 0-29 yields
// its first 29 characters. Nothing behind the name field is read.
std::string RecordName(const INDATA& record);

// Writes at most 29 characters and a NUL; the bytes behind the NUL keep their values.
void SetRecordName(INDATA& record, std::string_view name);

// Names are 8-bit (Latin-1) in the record and UTF-8 in text files and JSON: each byte is
// the code point of its value.
std::string Latin1ToUtf8(std::string_view latin1);
// False when the text is not UTF-8 or holds a character beyond U+00FF, which a record's
// name cannot hold.
bool Utf8ToLatin1(std::string_view utf8, std::string& latin1);
// Why UTF-8 text cannot be a record's name in Latin-1, naming the first character it lacks:
// "holds '€' (U+20AC), which an engine name cannot hold (Latin-1 only)", or "is not UTF-8
// text"; nullopt when every character fits.
std::optional<std::string> Latin1NameProblem(std::string_view utf8);

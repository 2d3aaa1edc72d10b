// The engine definition form's model driven as a user would, with scripted boxes in a
// private folder: the fixture, the engines and the boxes the tests of each handler share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "display/NumberFormat.h"
#include "present/ResultsLog.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"
#include "tests/support/TextLines.h"
#include "ui/forms/MainModel.h"

namespace fs = std::filesystem;
using libtest::NameTag;
using testsupport::CaseName;
using testsupport::Lines;
using testsupport::ReadText;

constexpr const char* kNote = "Works best at screen resolution of 1024x768, or greater";
constexpr const char* kResultsHeader =
    "Cut-off\tSpeed\tSt.cons\tSt,cMod\tIHP\tBackP\tITE\tMEP\tEffy\tCover\n"
    "  %\t mph\t lb/hr\t lb/hr\t psi\t  lb\t psi\t\t%\tdeg C\n";
constexpr const char* kDetailHeader =
    "Angle Thick     DelT            Xi                Cond          v//vo          Tcov.\n";

using SlotTexts = std::vector<std::string>;

// What a selected locomotive made by Engine() shows in its 19 slots, every digit kept.
const SlotTexts kLocoSlots = {"1", "1.0625", "0.15625", "0",  "1.5", "18", "0.7", "0.1",   "1.3", "1.3",
                              "3", "200",    "300",     "18", "26",  "2",  "5",   "37.75", "0"};
const SlotTexts kZeroSlots(kDataSlotCount, "0");
const SlotTexts kEmptySlots(kDataSlotCount, "");

// A working engine: the test Pacific with its own lap, lead, wheels and exhaust pressure;
// the gap and reserved bytes carry a pattern so that their journey through CurrentEngine shows.
inline INDATA Engine(const std::string& name, int loco = 1) {
    INDATA e = testsupport::TestPacific(name);
    std::memset(e.Gap, 'g', sizeof e.Gap);
    std::memset(e.Reserved, 0x5A, sizeof e.Reserved);
    e.Loco = loco;
    e.Lap = 1.0625;
    e.lead = 0.15625;
    e.m = 1.3 + 0.0001;
    e.wdia = 37.75;
    e.pex = 7.5;
    return e;
}

inline std::vector<std::string> Names(const std::vector<INDATA>& engines) {
    std::vector<std::string> names;
    for (const INDATA& e : engines) names.push_back(RecordName(e));
    return names;
}

inline TShownBox Box(const std::string& text, const std::string& caption = "Message",
                     TButtons buttons = TButtons::Ok) {
    return {text, caption, buttons, false};
}
inline TShownBox ErrorBox(const std::string& text) {
    return {text, "", TButtons::Ok, true};
}
// The delete question names the engine, and Enter answers Cancel.
inline TShownBox DeleteQuestion(const std::string& name) {
    return Box("Delete the engine \"" + name + "\" from the library?", "Message",
               TButtons::OkCancelDefaultCancel);
}

// Saving under the name of a stored engine asks first, naming it; Enter answers Cancel.
inline TShownBox ReplaceQuestion(const std::string& name) {
    return Box("Engine \"" + name + "\" is already stored. Replace it?", "Message",
               TButtons::OkCancelDefaultCancel);
}
// Saving an engine whose slot fails an input check says which, and may go on.
inline TShownBox SaveAnywayQuestion(const std::string& problem) {
    return Box(problem + ": save anyway?", "Message", TButtons::OkCancelDefaultCancel);
}

// A table's action that leaves the form as it is.
const auto kNoChange = [](TMainFormModel&) {};

class MainModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests run in the build's bin folder, where the steam table is copied.
        fs::copy_file("BINPSTM.BIN", dir / "BINPSTM.BIN");
    }

    // Writes the engine file (when given) and runs the creation handler; the start-up
    // note is taken off the list of boxes. The cover temperature is given, as every
    // reading of the slots needs it.
    void Start(const std::vector<INDATA>& engines = {}) {
        if (!engines.empty())
            libtest::WriteEngines(DataFile(), engines);
        form = std::make_unique<TMainFormModel>(slots, messages, nullptr, dir.Path());
        form->FormCreate();
        form->CalcUnit->SteamTableBesideExe = false;
        ASSERT_EQ(TakeShown(), std::vector<TShownBox>{Box(kNote)});
        form->Ed_Tcover.Text = "100";
    }

    void Select(const std::string& name) {
        form->CbEngineText = name;
        form->Dispatch(&TMainFormModel::CbEngineClick);
    }
    void TypeNew(const std::string& text) {
        form->Dispatch([&] { form->SetEnterNewText(text); });
    }
    void Save() { form->Dispatch(&TMainFormModel::BtnSaveClick); }
    void Delete(TModalResult answer) {
        messages.Answers.push_back(answer);
        form->Dispatch(&TMainFormModel::BtnDeleteClick);
    }
    void Perform(const std::string& speed, const std::string& cutoff, const std::string& tcover) {
        form->EdSpeed.Text = speed;
        form->EdCutoff.Text = cutoff;
        form->Ed_Tcover.Text = tcover;
        form->Dispatch(&TMainFormModel::BtnPerformClick);
    }

    void FillSlots(const SlotTexts& texts) {
        for (int i = 0; i < kDataSlotCount; ++i) form->DataSlots[i].Text = texts[i];
    }
    SlotTexts Slots() const {
        SlotTexts texts;
        for (const TEditBox& box : form->DataSlots) texts.push_back(box.Text);
        return texts;
    }
    bool Enabled(TDataSlot s) { return form->Slot(s).Enabled; }

    std::vector<TShownBox> TakeShown() {
        std::vector<TShownBox> shown = std::move(messages.Shown);
        messages.Shown.clear();
        return shown;
    }

    fs::path DataFile() const { return dir / "eng_cyl.dat"; }
    std::vector<INDATA> FileEngines() const { return libtest::ReadEngines(DataFile()); }
    // The file's engine as the one record of that name.
    INDATA FileEngine(const std::string& name) const {
        for (const INDATA& e : FileEngines())
            if (RecordName(e) == name)
                return e;
        ADD_FAILURE() << "no engine " << name << " in the file";
        return {};
    }
    std::string Results() const { return ReadText(dir / "Results.txt"); }
    std::string Detail() const { return ReadText(dir / "detail.txt"); }

    libtest::TempDir dir;
    TDisplaySlots slots;
    TScriptedMessages messages;
    std::unique_ptr<TMainFormModel> form;
};

// Record fields are read through double{...}: the doubles of the packed record are not
// 8-byte aligned, and a reference to one is not allowed.

/*
 * Makes frames through the platform's hook and keeps their type and margins, which start at the
 * FrameMargin metric on both axes and show up in describe().
 */
#include "mui/MuFrame.h"

#include <cstdio>

#include "mui/MuFactory.h"
#include "mui/Mui.h"

namespace mui {

MuFrame::Factory muFrameFactory = nullptr;

namespace {

const char* const kTypeNames[] = {"Plain", "Titled", "Header", "Footer", "Bordered"};

}  // namespace

MuFrame* MuFrame::create(MuContainer* parent, const char* name, const char* title, int type) {
  return createChild(muFrameFactory, "muFrameFactory", parent, name, title, type);
}

MuFrame::MuFrame(MuContainer* parent, const char* name, int type)
    : MuContainerSingle(parent, name),
      type_(type),
      margins_(metrics[Mui::FrameMargin], metrics[Mui::FrameMargin]) {}

const char* MuFrame::typeName() { return "frame"; }

plat::DString MuFrame::describe() {
  plat::DString d = MuContainerSingle::describe();
  char margin[32];
  snprintf(margin, sizeof margin, "%d%s%d", margins_.x, ",", margins_.y);
  // A type outside Plain to Bordered, such as 5, gives an empty name instead of an index past the
  // end of the table.
  const char* typeName = type_ >= Plain && type_ <= Bordered ? kTypeNames[type_] : "";
  d.appendf("element Frame\ntype %s\nmargin %s\n", typeName, margin);
  return d;
}

}  // namespace mui

#pragma once

class QApplication;
class QWidget;

namespace jxc {

// The figures a window is opened for are its grids' summed columns (当前库存, 期末应收, the
// last band of a summary). A window too narrow for them grows as far as the screen allows.
void fitToSummedColumns(QWidget *window);

// Does that for every dialog as it is first shown.
void installWindowFitting(QApplication &app);

} // namespace jxc

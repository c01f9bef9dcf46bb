#pragma once

namespace kirumeo::ui {

class Application;
class MainWindow;

// The main window's Output command (outputButton, Enter, Alt+O): builds the gradient markup from
// the window's controls and delivers it to the clipboard, with a confirmation message unless
// the settings suppress it, or to the result window, which shows it as source and rendered.
// Afterwards the input field is emptied when the settings ask for it.
void runOutputCommand(MainWindow& window, Application& app);

} // namespace kirumeo::ui

#pragma once

class QCoreApplication;

// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into a normal quit of the event loop, so that
// everything is torn down in order: the input facility releases the keys it holds and restores the
// keymap it changed.
void quit_on_termination_signals(QCoreApplication *app);

/* The anchor of the first-screen figure: a curses program that draws one line and waits. */
#include <curses.h>

int main(void) {
  initscr();
  cbreak();
  noecho();
  mvaddstr(0, 0, "MORVANTIC");
  refresh();
  getch();
  endwin();
  return 0;
}

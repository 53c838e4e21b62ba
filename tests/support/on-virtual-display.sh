#!/bin/sh
# Runs a window test program on a virtual X display of its own (Xvfb, through Debian's
# xvfb-run), where windows are shown, activated and focused as on a desktop. Each test
# process gets its own display, so tests running side by side never take each other's focus;
# Qt draws on it through its X11 platform, whatever the desktop the tests are started from.
# Listing the tests needs no display. "--screen WxH" before the command gives the display
# another size than the usual 1600x1200 (a small screen: 1024x768).
export QT_QPA_PLATFORM=xcb
screen=1600x1200
if [ "$1" = "--screen" ]; then
  screen=$2
  shift 2
fi
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac
# The search for a free display number starts at a number of this process's own, so that tests
# starting together rarely reach for the same one (xvfb-run tries the next when they do).
exec xvfb-run --server-num=$((100 + $$ % 800)) --auto-servernum --server-args="-screen 0 ${screen}x24" "$@"

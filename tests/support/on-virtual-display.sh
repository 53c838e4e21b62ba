#!/bin/sh
# Runs a window test program on a virtual X display of its own (Xvfb, through Debian's
# xvfb-run), where windows are shown, activated and focused as on a desktop. Each test
# process gets its own display, so tests running side by side never take each other's focus.
# Listing the tests needs no display.
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac
exec xvfb-run --auto-servernum --server-args="-screen 0 1600x1200x24 -nolisten tcp" "$@"

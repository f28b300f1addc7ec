#!/usr/bin/env bash
# Writes a GNUstep configuration file that keeps a program's user directories
# (defaults, services, caches) below HOME. GNUstep takes the home from the
# account database, never from HOME: without this, a test run as root writes
# to /root/GNUstep, and one run as nobody to /nonexistent/GNUstep. Name the
# file in GNUSTEP_CONFIG_FILE. Run it as the programs' user: it also makes the
# services list GNUstep otherwise makes on a program's first start, while that
# program's first window waits half drawn with its loop answering pings.
# usage: gnustep-conf.sh HOME FILE
set -eu
home=$1
file=$2
system=/etc/GNUstep/GNUstep.conf
{
  # The system's settings, but for the user directories set below.
  if [ -r "$system" ]; then
    grep -Ev '^[[:space:]]*GNUSTEP_USER_(CONFIG_FILE|DEFAULTS_DIR|DIR_[A-Z_]+)=' "$system" || true
  fi
  # No user configuration file: it would be read from the account's home.
  echo "GNUSTEP_USER_CONFIG_FILE="
  echo "GNUSTEP_USER_DEFAULTS_DIR=$home/GNUstep/Defaults"
  for dir in APPS=Applications ADMIN_APPS=Applications/Admin WEB_APPS=WebApplications \
    TOOLS=Tools ADMIN_TOOLS=Tools/Admin LIBRARY=Library HEADERS=Library/Headers \
    LIBRARIES=Library/Libraries DOC=Library/Documentation \
    DOC_MAN=Library/Documentation/man DOC_INFO=Library/Documentation/info; do
    echo "GNUSTEP_USER_DIR_${dir%%=*}=$home/GNUstep/${dir#*=}"
  done
} >"$file.new"
# GNUstep ignores a configuration file that others may write.
chmod 644 "$file.new"
mv "$file.new" "$file"
mkdir -p "$home"
GNUSTEP_CONFIG_FILE=$file make_services >/dev/null 2>&1 || true

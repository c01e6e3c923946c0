#!/usr/bin/env bash
# Installs the Debian 12 packages Korvalin needs to build, run and test.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev
    nettle-dev zlib1g-dev libmediainfo-dev
    googletest libgtest-dev
    # the tools the program drives
    handbrake-cli lame yt-dlp libmediainfo0v5
    # test fixtures and the readers that check our archives
    ffmpeg mediainfo 7zip p7zip-full libarchive-tools
    # the cut window's player: Qt Multimedia over GStreamer
    qt6-multimedia-dev
    gstreamer1.0-plugins-base
    gstreamer1.0-plugins-good
    gstreamer1.0-plugins-bad
    gstreamer1.0-libav
    # sending the media report (the GnuTLS flavour: the OpenSSL one removes libmediainfo-dev)
    libcurl4-gnutls-dev
    # the local FTPS server of the report upload tests
    python3-pyftpdlib python3-openssl
    libcdio-dev # audio CD ripping: drives and disc images
    libcdio-cdda-dev # audio CD ripping: paranoia reads
    libcdio-paranoia-dev # audio CD ripping: paranoia reads
    libtag1-dev # audio CD ripping: MP3 tags
    cd-paranoia # the rip benchmark's sequential pipeline
    dvdauthor genisoimage # DVD folders and images the disc tests make
    openssl python3 # test servers: a certificate, a local web server
    xvfb # the window tests' private X display
    desktop-file-utils # the test that checks the program's .desktop entry
    # the Debian package: its library dependencies, and the checks of the install test
    dpkg-dev file lintian appstream man-db bash-completion
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

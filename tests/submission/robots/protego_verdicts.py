# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Mervosk developers
"""Prints protego's verdict on each case a test has written: DIR/N.txt is the robots.txt, DIR/N.path the page."""
import os
import sys

from protego import Protego

folder = sys.argv[1]
names = sorted(int(name[:-5]) for name in os.listdir(folder) if name.endswith(".path"))
for number in names:
    with open(os.path.join(folder, f"{number}.txt"), encoding="utf-8") as robots:
        rules = Protego.parse(robots.read())
    with open(os.path.join(folder, f"{number}.path"), encoding="utf-8") as page:
        path = page.read()
    allowed = rules.can_fetch("http://site.test" + path, "googlebot")
    print(f"{number}\t{1 if allowed else 0}")

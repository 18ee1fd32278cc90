#!/bin/sh
# Draws the review windows' button bitmaps (24-bit PNG) with ImageMagick.
set -e
cd "$(dirname "$0")"
C=/usr/bin/convert
$C -size 32x32 xc:'#1f4e9c' -fill white -draw 'rectangle 8,4 24,20' -fill '#1f4e9c' -draw 'line 11,9 21,9' -draw 'line 11,13 21,13' -fill '#dddddd' -draw 'rectangle 4,16 28,26' -fill '#333333' -draw 'rectangle 8,22 24,24' -type TrueColor PNG24:vantix2/REPORT.png
$C -size 30x30 xc:'#1d6f42' -fill white -draw 'rectangle 4,4 25,25' -fill '#1d6f42' -stroke '#1d6f42' -strokewidth 3 -draw 'line 9,9 20,20' -draw 'line 20,9 9,20' -type TrueColor PNG24:vantix2/EXCEL.png
$C -size 32x32 xc:'#b3261e' -fill '#f2d6d4' -draw 'rectangle 9,5 22,27' -fill '#b3261e' -draw 'circle 19,16 20,16' -type TrueColor PNG24:vantix2/END2.png
cp vantix2/*.png bitmaps/

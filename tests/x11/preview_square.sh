# SPDX-License-Identifier: MIT
# The sniff's preview square on a screenshot of the position picture, at a
# scale: sourced by the sniff tests. The picture encodes every pixel's
# position: red = x mod 256, green = y mod 256, blue = the high four bits
# of x below those of y.

# ps_expected_at X Y: the picture's colour "RRGGBB" at device pixel X, Y.
ps_expected_at()
{
    printf '%02X%02X%02X' $(($1 % 256)) $(($2 % 256)) $((($1 / 256) % 16 + (($2 / 256) % 16) * 16))
}

# ps_device LOGICAL SCALE: a logical length in device pixels, rounded.
ps_device() { awk -v l="$1" -v s="$2" 'BEGIN { printf "%d", int(l * s + 0.5) }'; }

# ps_check SHOT X Y W H SCALE: compares the screenshot around the pointer
# at device pixel X, Y of a W x H screen with the preview at SCALE: the
# frame 10 to 60 logical pixels from the pointer, dotted by logical pixels
# and inverting the picture, the fill 11 to 59 from it in the pixel's
# colour, and the picture untouched in a ring of one pixel around it.
# Prints "N wrong of M"; M is the number of pixels checked.
ps_check()
{
    local shot=$1 px=$2 py=$3 w=$4 h=$5 scale=$6
    local near far inner_near inner_far left top size
    near=$(ps_device 10 "$scale")
    far=$(ps_device 60 "$scale")
    inner_near=$(ps_device 11 "$scale")
    inner_far=$(ps_device 59 "$scale")
    size=$((far - near))
    left=$((px >= w / 2 ? px - far : px + near))
    top=$((py >= h / 2 ? py - far : py + near))
    local fill_left=$((px >= w / 2 ? px - inner_far : px + inner_near))
    local fill_top=$((py >= h / 2 ? py - inner_far : py + inner_near))
    local fill_size=$((inner_far - inner_near))
    convert "$shot" -crop "$((size + 2))x$((size + 2))+$((left - 1))+$((top - 1))" +repage txt:- |
        awk -v l="$left" -v t="$top" -v size="$size" -v s="$scale" \
            -v fl="$fill_left" -v ft="$fill_top" -v fs="$fill_size" \
            -v fill="$(ps_expected_at "$px" "$py")" '
        function code(x, y) { return sprintf("%02X%02X%02X", x % 256, y % 256, int(x / 256) % 16 + (int(y / 256) % 16) * 16) }
        function inverted(x, y) { return sprintf("%02X%02X%02X", 255 - x % 256, 255 - y % 256, 255 - (int(x / 256) % 16 + (int(y / 256) % 16) * 16)) }
        function logical(d) { return int(d / s + 1e-6) }
        /^[0-9]/ {
            split($1, p, "[,:]"); x = l - 1 + p[1]; y = t - 1 + p[2]
            dx = x - l; dy = y - t
            got = toupper(substr($3, 2, 6))
            if (dx < 0 || dy < 0 || dx >= size || dy >= size) want = code(x, y)
            else if (x >= fl && y >= ft && x < fl + fs && y < ft + fs) want = fill
            else if ((logical(dx) + logical(dy)) % 2 == 0) want = inverted(x, y)
            else want = code(x, y)
            if (got != want) { if (n < 5) printf "%d,%d is %s, expected %s; ", x, y, got, want; n++ }
            checked++
        }
        END { printf "%d wrong of %d", n, checked }'
}

# ps_expect_square X Y W H SCALE: the preview square beside device pixel
# X, Y of a W x H screen, read from screenshots until the program has drawn
# it at the pointer (10 s at the most); fails the test when it stays wrong.
ps_expect_square()
{
    local px=$1 py=$2 w=$3 h=$4 scale=$5 side wrong
    side=$(($(ps_device 60 "$scale") - $(ps_device 10 "$scale") + 2))
    for _ in $(seq 1 50); do
        sleep 0.2
        hx_shot preview || hx_fail "screenshot failed"
        wrong=$(ps_check "$HX_LAST_SHOT" "$px" "$py" "$w" "$h" "$scale")
        [ "${wrong##*; }" = "0 wrong of $((side * side))" ] && break
    done
    hx_log "preview square at $px,$py: $wrong"
    [ "${wrong##*; }" = "0 wrong of $((side * side))" ] || hx_fail "preview square beside $px,$py: $wrong"
}

# ps_write_picture FILE W H: writes the position picture of W x H pixels
# to FILE (a PNG), by way of a plain PPM.
ps_write_picture()
{
    local file=$1 w=$2 h=$3
    awk -v w="$w" -v h="$h" 'BEGIN {
        print "P3"; print w, h; print 255
        for (y = 0; y < h; y++)
            for (x = 0; x < w; x++)
                print x % 256, y % 256, int(x / 256) % 16 + (int(y / 256) % 16) * 16
    }' >"$HX_WORK/positions.ppm" || hx_fail "cannot write the picture"
    convert "$HX_WORK/positions.ppm" "$file" || hx_fail "cannot convert the picture"
    rm -f "$HX_WORK/positions.ppm"
}

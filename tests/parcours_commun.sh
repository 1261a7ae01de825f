# Steps shared by the journeys through the real program under Xvfb, sourced inside
# xvfb-run with prog and dessin set: the window manager and the program started, clicks
# and typing in the tool window, the crank chosen and varied, the end of the program.
demarre() {
    openbox >/dev/null 2>&1 & sleep 1
    "$prog" "$dessin" >/dev/null 2>&1 & pid=$!
    outils=$(xdotool search --sync --name "Animation et calculs" | head -1)
    sleep 1
    # The tool window is laid out 179 pixels wide; wider for its title, its controls centred.
    local largeur=$(xdotool getwindowgeometry --shell "$outils" | sed -n 's/^WIDTH=//p')
    decale=$(( (${largeur:-179} - 179) / 2 ))
}
# A click at x, y of a window; the tool window's x taken on its 179-pixel layout.
clic() {
    local x=$2
    [ "$1" = "$outils" ] && x=$(( x + ${decale:-0} ))
    xdotool mousemove --window "$1" "$x" "$3" click 1; sleep 0.4
}
tape() { clic "$outils" "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 30 "$3"; xdotool key Tab; sleep 0.3; }
# Theta, its first row in the choice, from 0 to 360 in 36 divisions.
varieTheta() {
    clic "$outils" 26 50
    local choix=$(xdotool search --sync --name "Choix cote paramètre" | head -1)
    sleep 0.5
    clic "$choix" 60 25
    tape 119 258 0; tape 119 278 360; tape 119 317 36
}
quitte() { xdotool mousemove --window "$outils" $(( 152 + ${decale:-0} )) 504 mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 1; }
# "gone" once the program has ended within five seconds, else "running" (and it is killed).
fin() {
    for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo running; else echo gone; fi
}

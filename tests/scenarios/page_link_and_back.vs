# A page link, then back with the right button to the line the page was
# left at.
click 40 12
click 40 12
step 5
click 80 25
click 80 25
step 5000
expect 2 1     Biologinen evoluutio
# One column after the link's last column: nothing.
click 25 2
expect 2 1     Biologinen evoluutio
click 24 2
expect 2 1 Biologinen evoluutio
expect 4 1     Takaisin sisällysluetteloon
# Style codes take no column.
expect 5 6  vaihtuu
click 40 10 right
expect 2 1     Biologinen evoluutio
expect 4 1     Puuttuva sivu
# Back at the first entry stays on it and shows it at its stored top line,
# not where it was scrolled to.
step 5
click 80 25
step 5000
expect 2 1     Kuva kellosta
click 40 10 right
expect 2 1     Biologinen evoluutio
key esc
#> exit 0

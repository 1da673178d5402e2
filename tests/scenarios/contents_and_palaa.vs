# "Sisällysluettelo" pushes the first page as a new entry; "Palaa" steps back.
click 40 12
click 40 12
click 5 4
expect 2 1 Biologinen evoluutio
click 26 1
click 30 4
expect 2 1 Sisällysluettelo
click 26 1
# The menu shows the item chosen last highlighted; "Palaa" goes back to 2evo.
click 30 5
expect 2 1 Biologinen evoluutio
click 26 1
click 30 5
expect 2 1 Sisällysluettelo
# At the first entry "Palaa" reloads it.
click 26 1
click 30 5
expect 2 1 Sisällysluettelo
# A press outside the box closes the menu; the page is redrawn as it was.
click 26 1
click 60 20
expect 4 1     Biologinen evoluutio    
expect 3 23                     
expect 2 1 Sisällysluettelo
key esc
#> exit 0

# The map opens with the node of the page on the screen highlighted; a click
# selects a node, a second click on it opens its page.
click 40 12
click 40 12
click 26 1
expect 3 24 Kartta            
expect 4 24 Sisällysluettelo  
expect 5 24 Palaa             
click 30 3
expect 13 7 tvk─┼─╒╓ B. evoluutioteoria─┤
expect 17 56 ├─Luonnonvalinta
click 60 17
# Still on the map: the first click only selects.
expect 17 56 ├─Luonnonvalinta
click 60 17
# The node opens "2lvalint", cut from "2lvalinta".
expect 2 1 Luonnonvalinta
expect 4 1 Lyhyt sivu.
expect 5 1                                                                                
# Back goes to the first page.
click 40 10 right
expect 2 1 Sisällysluettelo
key esc
#> exit 0

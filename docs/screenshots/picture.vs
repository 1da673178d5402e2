# A picture link: the clock picture from the contents page.
click 40 12
click 40 12
click 80 20
click 80 20
click 80 20
click 17 18
png ../docs/picture.png

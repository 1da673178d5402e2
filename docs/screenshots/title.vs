# The title box over the DOS screen.
png ../docs/title.png

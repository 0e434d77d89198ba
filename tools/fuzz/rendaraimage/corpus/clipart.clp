/* clip art */
#dim 0 0 210 297
page:=draw(path());

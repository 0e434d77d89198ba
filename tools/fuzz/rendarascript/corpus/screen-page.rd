#[device zeph_renderer
set_dev_param("antialias", 1);
#]device
#[document 0.000 0.000 210.000 297.000
#[page 1
rect(0,0,0,0);
auto dummy=path();
auto ob=array(dummy);
save_matrix();
gc_save();
gc_color(1.000,0.000,0.000,0.000,0.000,0.000,0.000,1.000,50.000,0.000);
rect(10.000,10.000,40.000,30.000);
ob[0]=draw(path());
gc_restore();
restore_matrix();
page:=ob[0];
#]page
#]document

* listing of a job
quit

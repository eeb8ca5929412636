BenchSection { number: 0 }
